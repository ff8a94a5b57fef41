/*
 * Sends a report holding all 256 byte values to a file, to a print queue and to targets that
 * cannot work, and compares the bytes that arrive. init() writes the report anew before each test,
 * and copyFile returns an empty text on success or the message for the user on failure.
 */
#include "platform/devices/line_printer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;

namespace {

// Every byte value, the printer's escape codes and code page 949 among them.
QByteArray reportBytes() {
    // The literal is split because a hex escape takes in all hex digits that follow: "\x1bF" would
    // be read as one number instead of ESC and the letter F.
    QByteArray bytes = "\x1b"
                       "F"
                       "\x1b"
                       "W1"
                       "\xbb\xfd\xbb\xea"
                       "\x1b"
                       "W0\r\n";
    // Appended one char at a time, so the zero byte is kept and does not end the data.
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes + "\r\f";
}

// A file that cannot be opened gives a marker text, so it is not mistaken for an empty one.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class LinePrinterTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(m_dir.isValid());
        m_report = m_dir.filePath("re20240305.txt");
        QFile file(m_report);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reportBytes());
    }

    void copiesToAFileByteForByte() {
        const QString target = m_dir.filePath("lpt1.out");
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old content is longer than the report's 14 + 256 + 2 = 272 bytes, so a copy that did
        // not truncate the target would leave a tail of x behind.
        old.write(QByteArray(2000, 'x'));
        old.close();
        const LinePrinter printer({LinePrinterTarget::Kind::File, target});
        QCOMPARE(printer.copyFile(m_report), QString());
        QCOMPARE(fileBytes(target), reportBytes());
    }

    // A queue gets the file through lp, raw, the queue name as an argument of its own.
    void printsRawThroughLp() {
        const QString bin = m_dir.filePath("bin");
        QVERIFY(QDir().mkpath(bin));
        QFile lp(QDir(bin).filePath("lp"));
        QVERIFY(lp.open(QIODevice::WriteOnly));
        lp.write("#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args\"\nfor last; do :; done\ncp \"$last\" "
                 "\"$(dirname \"$0\")/printed\"\n");
        lp.close();
        lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // The folder goes in front, so this lp is found before the system's. PATH is put back
        // before the checks, because a failing QCOMPARE returns at once.
        qputenv("PATH", bin.toLocal8Bit() + ':' + path);
        const QString result =
            LinePrinter({LinePrinterTarget::Kind::Queue, "plant lp; rm -rf /"}).copyFile(m_report);
        qputenv("PATH", path);
        QCOMPARE(result, QString());
        QCOMPARE(fileBytes(QDir(bin).filePath("args")),
                 "-d plant lp; rm -rf / -o raw -- " + m_report.toLocal8Bit() + "\n");
        QCOMPARE(fileBytes(QDir(bin).filePath("printed")), reportBytes());
    }

    void failuresAreTold_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("unset") << int(LinePrinterTarget::Kind::Unset) << QString() << "[printer] lpt";
        QTest::newRow("missing device") << int(LinePrinterTarget::Kind::Device) << "/dev/usb/lp9"
                                        << "/dev/usb/lp9";
        QTest::newRow("file in a missing folder") << int(LinePrinterTarget::Kind::File) << "/nonexistent/lpt1"
                                                  << "/nonexistent/lpt1";
    }
    void failuresAreTold() {
        QFETCH(int, kind);
        QFETCH(QString, target);
        QFETCH(QString, mentions);
        const QString error =
            LinePrinter({static_cast<LinePrinterTarget::Kind>(kind), target}).copyFile(m_report);
        QVERIFY2(error.startsWith(u"프린터(LPT1)로 출력하지 못했습니다."), qPrintable(error));
        QVERIFY2(error.contains(mentions), qPrintable(error));
        // A missing device must not be created as an ordinary file by the attempt to write to it.
        QVERIFY(!QFile::exists("/dev/usb/lp9"));
        QCOMPARE(fileBytes(m_report), reportBytes());
    }

private:
    // QtTest runs the test functions on one object, so they share this folder; it is removed with
    // the object.
    QTemporaryDir m_dir;
    QString m_report;
};

QTEST_GUILESS_MAIN(LinePrinterTest)
#include "tst_line_printer.moc"
