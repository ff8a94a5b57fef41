/*
 * Turns configuration text and numbers into serial port settings, opens a port with them and sends
 * printer text through it. The parsers give nullopt for an unknown setting, leaving the caller to
 * decide. SerialPlantPrinter opens its port once in the constructor; if that fails, the port stays
 * closed, write returns false and m_error keeps the reason.
 */
#include "platform/devices/plant_printer_serial.h"

namespace tovrel {
namespace {

// How long one text may take to leave: a full line at 1200 baud takes under two seconds.
constexpr int kWriteTimeoutMs = 5000;

} // namespace

QString serialDeviceOf(int portNumber) {
    if (portNumber < 1) return {};
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(portNumber);
#else
    // Port 1 gives /dev/ttyS0, as these names count from zero.
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
#endif
}

std::optional<QSerialPort::Parity> parityOf(const QString& text) {
    // Case and outer spaces do not matter, so " even " gives EvenParity; an empty setting means no
    // parity, while an unknown one such as "X" reaches nullopt.
    const QString t = text.trimmed().toUpper();
    if (t.isEmpty() || t == u"N" || t == u"NONE") return QSerialPort::NoParity;
    if (t == u"E" || t == u"EVEN") return QSerialPort::EvenParity;
    if (t == u"O" || t == u"ODD") return QSerialPort::OddParity;
    if (t == u"M" || t == u"MARK") return QSerialPort::MarkParity;
    if (t == u"S" || t == u"SPACE") return QSerialPort::SpaceParity;
    return std::nullopt;
}

std::optional<QSerialPort::StopBits> stopBitsOf(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t == u"1") return QSerialPort::OneStop;
    if (t == u"1.5") return QSerialPort::OneAndHalfStop;
    if (t == u"2") return QSerialPort::TwoStop;
    return std::nullopt;
}

std::optional<QSerialPort::DataBits> dataBitsOf(int bits) {
    switch (bits) {
    case 5:
        return QSerialPort::Data5;
    case 6:
        return QSerialPort::Data6;
    case 7:
        return QSerialPort::Data7;
    case 8:
        return QSerialPort::Data8;
    default:
        return std::nullopt;
    }
}

std::optional<QSerialPort::FlowControl> flowControlOf(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t.isEmpty() || t == u"none") return QSerialPort::NoFlowControl;
    if (t == u"hardware" || t == u"rts/cts") return QSerialPort::HardwareControl;
    if (t == u"software" || t == u"xon/xoff") return QSerialPort::SoftwareControl;
    return std::nullopt;
}

QString openSerialLink(QSerialPort& port, const SerialLink& link) {
    if (link.port.isEmpty()) return QStringLiteral("no serial port given");
    port.setPortName(link.port);
    if (!port.open(QIODevice::ReadWrite))
        return QStringLiteral("cannot open the serial port %1: %2").arg(link.port, port.errorString());
    // The chain stops at the first refused setting, so errorString belongs to that one.
    if (!port.setBaudRate(link.baud) || !port.setParity(link.parity) || !port.setDataBits(link.dataBits) ||
        !port.setStopBits(link.stopBits) || !port.setFlowControl(link.flowControl)) {
        // Built before close(), which resets the port's error string.
        const QString error =
            QStringLiteral("cannot set up the serial port %1: %2").arg(link.port, port.errorString());
        port.close();
        return error;
    }
    return {};
}

SerialPlantPrinter::SerialPlantPrinter(const SerialLink& link) {
    m_error = openSerialLink(m_port, link);
}

bool SerialPlantPrinter::write(const QByteArray& text) {
    if (!m_port.isOpen()) return false;
    if (m_port.write(text) != text.size()) {
        m_error = m_port.errorString();
        return false;
    }
    // The write above only queues the bytes; this loop holds the caller until the queue is empty.
    // The time limit covers each wait, not the whole text: one leaving in two pieces may take 4 s
    // for each and still succeed.
    while (m_port.bytesToWrite() > 0)
        if (!m_port.waitForBytesWritten(kWriteTimeoutMs)) {
            m_error = QStringLiteral("the serial port %1 took no text: %2")
                          .arg(m_port.portName(), m_port.errorString());
            return false;
        }
    return true;
}

} // namespace tovrel
