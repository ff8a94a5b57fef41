/*
 * Checks the bytes Biff2Writer produces for an old .xls sheet. Small helpers split the output into
 * type, length and data records and decode numbers and labels, so the tests compare fields by
 * position. The output starts with three records ahead of the cells, which is why the first cell
 * is at index 3. Further tests cover the label length, the row and column limits, and a conversion
 * through LibreOffice where it is installed.
 */
#include "platform/text/cp949.h"
#include "platform/xlsx/biff2_writer.h"
#include "platform/xlsx/xlsx_error.h"
#include "support/xlsx_files.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <cstring>
#include <limits>

using namespace tovrel;
using namespace tovrel::xlsx;

namespace {

struct Record {
    quint16 type = 0;
    QByteArray data;
};

quint16 u16(const QByteArray& bytes, qsizetype at) {
    // Little-endian. The quint8 casts prevent sign extension: 949 is the bytes B5 03, and a signed
    // B5 would turn the result into 0xFFB5.
    return static_cast<quint16>(static_cast<quint8>(bytes[at]) | static_cast<quint8>(bytes[at + 1]) << 8);
}

// Splits a file into its records; fails the test when a length runs past the end.
QList<Record> records(const QByteArray& file) {
    QList<Record> list;
    qsizetype at = 0;
    while (at + 4 <= file.size()) {
        const quint16 length = u16(file, at + 2);
        if (at + 4 + length > file.size()) {
            qWarning("record at %lld runs past the end", static_cast<long long>(at));
            return {};
        }
        list.append({u16(file, at), file.mid(at + 4, length)});
        at += 4 + length;
    }
    // One to three leftover bytes are no record, so the whole split counts as failed and the
    // caller sees an empty list.
    if (at != file.size()) return {};
    return list;
}

double numberOf(const Record& record) {
    quint64 bits = 0;
    // The value is an eight-byte IEEE double, low byte first, after seven bytes of row, column and
    // attributes; going from the top byte down builds it without depending on the machine's byte
    // order.
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | static_cast<quint8>(record.data[7 + i]);
    return std::bit_cast<double>(bits);
}

QByteArray labelOf(const Record& record) {
    return record.data.mid(8, static_cast<quint8>(record.data[7]));
}

} // namespace

class TestBiff2Writer : public QObject {
    Q_OBJECT
private slots:
    void recordsFollowTheFormat() {
        Biff2Writer writer;
        writer.addRow(
            {QStringLiteral("date"), QStringLiteral("cno"), QStringLiteral("m3"), QStringLiteral("ok")});
        writer.addRow({QDate(2024, 3, 5), QStringLiteral("0097"), 1.5, true});
        writer.addRow({QVariant(), QStringLiteral("한글"), std::numeric_limits<double>::infinity()});
        const QList<Record> list = records(writer.bytes());

        // Three leading records, four header labels, four values, two values because the null in
        // row 2 has no record, and the end record.
        QCOMPARE(list.size(), 3 + 4 + 4 + 2 + 1);
        QCOMPARE(list.at(0).type, quint16(0x0009));
        QCOMPARE(list.at(0).data, QByteArray("\x02\x00\x10\x00", 4));
        QCOMPARE(list.at(1).type, quint16(0x0042));
        QCOMPARE(u16(list.at(1).data, 0), quint16(949));
        QCOMPARE(list.at(2).type, quint16(0x0000));
        // First row 0, row limit 3, first column 0, column limit 4; limits are one past the last,
        // and the width is that of the longest row.
        QCOMPARE(list.at(2).data, QByteArray("\x00\x00\x03\x00\x00\x00\x04\x00", 8));
        QCOMPARE(list.last().type, quint16(0x000A));
        QVERIFY(list.last().data.isEmpty());

        // Header row: field names as labels, row 0.
        QCOMPARE(list.at(3).type, quint16(0x0004));
        QCOMPARE(u16(list.at(3).data, 0), quint16(0));
        QCOMPARE(labelOf(list.at(3)), QByteArray("date"));
        QCOMPARE(labelOf(list.at(6)), QByteArray("ok"));
        // Values: the date as text, "0097" stays a label, the number a NUMBER, the bool a BOOLERR.
        QCOMPARE(labelOf(list.at(7)), QByteArray("2024.03.05"));
        QCOMPARE(list.at(8).type, quint16(0x0004));
        QCOMPARE(labelOf(list.at(8)), QByteArray("0097"));
        QCOMPARE(list.at(9).type, quint16(0x0003));
        QCOMPARE(list.at(9).data.size(), 15);
        QCOMPARE(u16(list.at(9).data, 0), quint16(1));
        QCOMPARE(u16(list.at(9).data, 2), quint16(2));
        QCOMPARE(numberOf(list.at(9)), 1.5);
        QCOMPARE(list.at(10).type, quint16(0x0005));
        // Byte 7 is the value and byte 8 tells the kind: 0 for a bool, 1 for an error code, as in
        // the infinity cell below.
        QCOMPARE(list.at(10).data.mid(7), QByteArray("\x01\x00", 2));
        // Row 2: the null writes nothing, Korean is code page 949, infinity is #NUM!.
        QCOMPARE(u16(list.at(11).data, 2), quint16(1));
        QCOMPARE(labelOf(list.at(11)), toCp949(QStringLiteral("한글")));
        QCOMPARE(list.at(12).data.mid(7), QByteArray("\x24\x01", 2));
    }

    void longLabelsAreCutAtACharacter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::newRow("ascii") << QString(300, u'x') << 255;
        // The length byte allows 255, but each 가 takes two bytes in code page 949, so 127 of them,
        // 254 bytes, fit. One ascii character in front makes 1 + 254 = 255.
        QTest::newRow("Korean") << QString(200, u'가') << 254;
        QTest::newRow("Korean after one ascii") << u'x' + QString(200, u'가') << 255;
        QTest::newRow("fits") << QString(127, u'가') << 254;
    }
    void longLabelsAreCutAtACharacter() {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        Biff2Writer writer;
        writer.addRow({text});
        const QList<Record> list = records(writer.bytes());
        const QByteArray label = labelOf(list.at(3));
        QCOMPARE(label.size(), bytes);
        // A label cut inside a two-byte character would not decode to a prefix of the text.
        QVERIFY(text.startsWith(fromCp949(label)));
    }

    void boundsAreRefused() {
        Biff2Writer writer;
        for (int row = 0; row < Biff2Writer::kMaxRows; ++row)
            writer.addRow({row});
        QVERIFY_THROWS_EXCEPTION(XlsxError, writer.addRow({1}));
        // The refused row is not counted, and the row limit written to the file stays at kMaxRows.
        QCOMPARE(writer.rowCount(), Biff2Writer::kMaxRows);
        QCOMPARE(u16(records(writer.bytes()).at(2).data, 2), quint16(Biff2Writer::kMaxRows));

        Biff2Writer wide;
        QVERIFY_THROWS_EXCEPTION(XlsxError, wide.addRow(QVariantList(Biff2Writer::kMaxColumns + 1, 1)));
        QVERIFY_THROWS_EXCEPTION(XlsxError, wide.addRow({QDateTime::currentDateTime()}));
    }

    void libreOfficeReadsIt() {
        if (test::sofficeProgram().isEmpty()) QSKIP("LibreOffice is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("table.xls"));
        Biff2Writer writer;
        writer.addRow(
            {QStringLiteral("date"), QStringLiteral("cno"), QStringLiteral("type"), QStringLiteral("m3")});
        writer.addRow({QDate(2024, 3, 5), QStringLiteral("0097"), QStringLiteral("25-24-150 보통"), 1.25});
        writer.addRow({QDate(2024, 3, 6), QStringLiteral("12가3456"), QVariant(), -6});
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("an older, longer file of the same name that must be replaced whole");
        stale.close();
        writer.save(path);
        QCOMPARE(QFileInfo(path).size(), writer.bytes().size());

        QString error;
        const QString csv = test::convertToCsv(path, dir.path(), &error);
        QVERIFY2(!csv.isEmpty(), qPrintable(error));
        // 0097 keeps its zeros because it is a label, the date stays in its dotted form as text,
        // and the null leaves an empty field.
        QCOMPARE(csv.trimmed().split(u'\n'),
                 (QStringList{QStringLiteral("date,cno,type,m3"),
                              QStringLiteral("2024.03.05,0097,25-24-150 보통,1.25"),
                              QStringLiteral("2024.03.06,12가3456,,-6")}));
    }
};

QTEST_GUILESS_MAIN(TestBiff2Writer)
#include "tst_biff2_writer.moc"
