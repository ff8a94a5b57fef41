#pragma once

#include "platform/devices/plant_printer.h"

#include <QSerialPort>
#include <QString>

#include <optional>

namespace tovrel {

// A serial link: the device ("/dev/ttyS1", a pty's path, "COM2") and its framing.
struct SerialLink {
    QString port;
    int baud = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;
};

// The device of a serial port number as the plant's configuration counts them (1 is the
// first port): "COMn" on Windows, /dev/ttyS(n−1) elsewhere. Empty for a number below 1.
QString serialDeviceOf(int portNumber);
// Framing letters and numbers as configuration files write them; nullopt when unknown.
// Parity: N, E, O, M, S (or none, even, odd, mark, space); stop bits: 1, 1.5, 2.
std::optional<QSerialPort::Parity> parityOf(const QString& text);
std::optional<QSerialPort::StopBits> stopBitsOf(const QString& text);
std::optional<QSerialPort::DataBits> dataBitsOf(int bits);
// Flow control: none (or empty), hardware (RTS/CTS), software (XON/XOFF).
std::optional<QSerialPort::FlowControl> flowControlOf(const QString& text);

// Opens `port` on the link's device with its speed and framing, for reading and writing;
// a pty's path opens like any port. Returns an error text, empty on success.
QString openSerialLink(QSerialPort& port, const SerialLink& link);

// The plant printer on a serial port. Each text is written whole before write returns.
class SerialPlantPrinter final : public PlantPrinter {
public:
    explicit SerialPlantPrinter(const SerialLink& link);

    bool isOpen() const { return m_port.isOpen(); }
    bool write(const QByteArray& text) override;
    QString error() const override { return m_error; }

private:
    QSerialPort m_port;
    QString m_error;
};

} // namespace tovrel
