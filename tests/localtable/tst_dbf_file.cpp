/*
 * Tests the reading, writing and in-place editing of DBF tables by comparing values, error kinds
 * and raw file bytes. Test inputs come from two directions: TableData written out through the
 * library, and files assembled byte by byte as foreign programs would leave them, which can then
 * be cut short or damaged. Results are read back either whole into a TableData or through an open
 * Table. A slot with a matching _data function runs once per row of that function. The slots share
 * one temporary directory, so a file stays there for later rows and tests, and a row that reuses a
 * name writes over it.
 */
#include "platform/core/clock.h"
#include "platform/localtable/dbf_file.h"
#include "platform/localtable/table.h"
#include "platform/localtable/table_error.h"
#include "platform/localtable/table_file_name.h"
#include "platform/text/cp949.h"
#include "support/local_table_rows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;
using namespace tovrel;
using namespace tovrel::localtable;
using namespace tovrel::test;

namespace {

// One column of a hand-built file. It is separate from the library's Field so that a test can use
// a raw type letter, such as 'F', and widths that no library check has passed.
struct ForeignField {
    QByteArray name;
    char type;
    int width;
    int decimals;
};

// A file as another DBF program leaves it: any version byte, no language mark, and for
// version 0x30 the 263-byte area after the field list.
QByteArray foreignDbf(char version, const std::vector<ForeignField>& fields,
                      const QList<QByteArray>& records) {
    // The version byte alone decides whether the extra area is present, and both the header length
    // and the bytes appended below depend on it, so the two must stay in step.
    const bool backlink = version == '\x30';
    // Starts at 1 because a deletion mark precedes the fields in each record. CODE with width 4
    // and QTY with width 7 give 1 + 4 + 7 = 12. The records passed in must already have this
    // length, since nothing here pads or checks them.
    int recordLength = 1;
    for (const ForeignField& field : fields)
        recordLength += field.width;
    // The 1 is the 0x0D that closes the field list. Five fields give 32 + 160 + 1 = 193, or 456
    // with the 263-byte area, and the first record starts at that offset.
    const int headerLength = 32 + 32 * static_cast<int>(fields.size()) + 1 + (backlink ? 263 : 0);

    QByteArray bytes(32, '\0');
    bytes[0] = version;
    bytes[1] = 124; // 2024
    bytes[2] = 3;
    bytes[3] = 5;
    // The header's numbers are little-endian whatever the host: a four-byte record count at 4,
    // then two-byte header and record lengths at 8 and 10. The damaged-header rows aim at these
    // offsets.
    qToLittleEndian<quint32>(static_cast<quint32>(records.size()), bytes.data() + 4);
    qToLittleEndian<quint16>(static_cast<quint16>(headerLength), bytes.data() + 8);
    qToLittleEndian<quint16>(static_cast<quint16>(recordLength), bytes.data() + 10);
    // Field offsets count from the start of the record, so the first field lies at 1, after the
    // deletion mark.
    int displacement = 1;
    for (const ForeignField& field : fields) {
        QByteArray descriptor(32, '\0');
        // Overwrites the leading zeros in place, so the descriptor stays 32 bytes long. The name
        // has to stay within 10 bytes to keep a zero behind it before the type letter at offset
        // 11.
        descriptor.replace(0, field.name.size(), field.name);
        descriptor[11] = field.type;
        qToLittleEndian<quint32>(static_cast<quint32>(displacement), descriptor.data() + 12);
        descriptor[16] = static_cast<char>(field.width);
        descriptor[17] = static_cast<char>(field.decimals);
        bytes += descriptor;
        displacement += field.width;
    }
    bytes += '\x0D';
    if (backlink) bytes += QByteArray(263, '\0');
    for (const QByteArray& record : records)
        bytes += record;
    bytes += '\x1A';
    return bytes;
}

// Replaces whatever the file held, because WriteOnly truncates it. QVERIFY returns from the
// function it stands in, so this has to be void, and a failed open ends the helper while the
// calling test goes on. The file is flushed and closed when it goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Holds the DBF tests. The temporary directory lives as long as the test object, and path() places
// a name inside it without adding an extension or changing its case.
class TestDbfFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // Each row gives a field, the value set, the exact bytes expected in the cell and the value
    // expected on reading. The stored bytes always fill the field's whole width: text is padded on
    // the right, numbers on the left.
    void valuesAreStoredAsOtherToolsExpect_data() {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QVariant>("readBack"); // invalid: reads as null

        const Field text{"name", FieldType::Text, 10, 0};
        QTest::newRow("korean text") << text << QVariant(u"시방배합"_s) << toCp949(u"시방배합  "_s)
                                     << QVariant(u"시방배합"_s);
        // Each Hangul syllable takes two bytes in CP949, so 가나다 needs 6 and the field has 5. The
        // cut falls after 가나 at 4 bytes and a blank fills the fifth; half a character must not be
        // stored.
        QTest::newRow("cut at a whole character")
            << Field{"name", FieldType::Text, 5, 0} << QVariant(u"가나다"_s) << toCp949(u"가나 "_s)
            << QVariant(u"가나"_s);
        QTest::newRow("leading blanks kept") << Field{"bno", FieldType::Text, 6, 0} << QVariant(u" 12"_s)
                                             << QByteArray(" 12   ") << QVariant(u" 12"_s);
        // Blank text reads back as a valid, empty string, whereas a blank number, date or logical
        // reads back as an invalid QVariant. Text therefore cannot tell null from empty.
        QTest::newRow("null text is blank")
            << Field{"bno", FieldType::Text, 3, 0} << QVariant() << QByteArray("   ") << QVariant(QString());

        QTest::newRow("decimals, halves away") << Field{"qty", FieldType::Number, 8, 2} << QVariant(12.345)
                                               << QByteArray("   12.35") << QVariant(12.35);
        // -3.25 is exact in binary, so this is a true tie: rounding away from zero gives -3.3,
        // where rounding to even would give -3.2.
        QTest::newRow("negative") << Field{"qty", FieldType::Number, 6, 1} << QVariant(-3.25)
                                  << QByteArray("  -3.3") << QVariant(-3.3);
        // -0.04 rounds to zero at one decimal, and plain formatting would leave "-0.0". The sign
        // has to be dropped after rounding, not before.
        QTest::newRow("no minus on a rounded zero")
            << Field{"qty", FieldType::Number, 6, 1} << QVariant(-0.04) << QByteArray("   0.0")
            << QVariant(0.0);
        // With two decimals 1234.50 needs 7 characters and with one 1234.5 needs 6, but the field
        // has 5. Without decimals it rounds to 1235, which fits behind one blank. Precision is
        // given up before the value is refused.
        QTest::newRow("fewer decimals when the integer needs room")
            << Field{"qty", FieldType::Number, 5, 2} << QVariant(1234.5) << QByteArray(" 1235")
            << QVariant(1235.0);
        QTest::newRow("null number is blank")
            << Field{"qty", FieldType::Number, 5, 0} << QVariant() << QByteArray("     ") << QVariant();
        QTest::newRow("blank text number is blank") << Field{"qty", FieldType::Number, 5, 0}
                                                    << QVariant(u"  "_s) << QByteArray("     ") << QVariant();
        QTest::newRow("number from text") << Field{"qty", FieldType::Number, 4, 1} << QVariant(u" 7.5"_s)
                                          << QByteArray(" 7.5") << QVariant(7.5);
        QTest::newRow("integer") << Field{"bcnt", FieldType::Number, 5, 0} << QVariant(22)
                                 << QByteArray("   22") << QVariant(22.0);

        const Field day{"day", FieldType::Date, 8, 0};
        QTest::newRow("date") << day << QVariant(QDate(2024, 3, 5)) << QByteArray("20240305")
                              << QVariant(QDate(2024, 3, 5));
        QTest::newRow("date from date text")
            << day << QVariant(u"2024.03.05"_s) << QByteArray("20240305") << QVariant(QDate(2024, 3, 5));
        // The QVariant here is valid but holds an invalid QDate, which has to be stored as blanks
        // just like a null.
        QTest::newRow("null date") << day << QVariant(QDate()) << QByteArray("        ") << QVariant();

        const Field flag{"ok", FieldType::Logical, 1, 0};
        QTest::newRow("true") << flag << QVariant(true) << QByteArray("T") << QVariant(true);
        QTest::newRow("false") << flag << QVariant(false) << QByteArray("F") << QVariant(false);
        QTest::newRow("Y from text") << flag << QVariant(u"y"_s) << QByteArray("T") << QVariant(true);
        QTest::newRow("null logical") << flag << QVariant() << QByteArray(" ") << QVariant();
    }
    void valuesAreStoredAsOtherToolsExpect() {
        QFETCH(Field, field);
        QFETCH(QVariant, input);
        QFETCH(QByteArray, stored);
        QFETCH(QVariant, readBack);

        // Goes through a real file rather than checking the cell in memory, so both the writer and
        // the reader are covered. The name is given without an extension, and the file is then
        // read as values.dbf.
        TableData data({field});
        data.setValue(data.appendBlank(), 0, input);
        writeTable(path("values"), data);

        const TableData back = readDbfFile(path("values.dbf"));
        // The cell is a pointer to raw record bytes, so the field's width sets where the
        // comparison ends; otherwise the neighbouring bytes could be taken in.
        QCOMPARE(QByteArray(back.cell(0, 0), field.width), stored);
        const QVariant value = back.value(0, 0);
        // Validity is compared first because an invalid readBack stands for null and has no value
        // to compare.
        QCOMPARE(value.isValid(), readBack.isValid());
        if (readBack.isValid()) QCOMPARE(value, readBack);
    }

    void valuesTheFieldCannotHoldAreRefused_data() {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QVariant>("input");
        // 1234 needs four digits and the field has three. There are no decimals left to give up,
        // so unlike 1234.5 in a field of five this must be refused.
        QTest::newRow("integer part too wide") << Field{"qty", FieldType::Number, 3, 0} << QVariant(1234);
        QTest::newRow("text in a number") << Field{"qty", FieldType::Number, 5, 0} << QVariant(u"abc"_s);
        QTest::newRow("not a date") << Field{"day", FieldType::Date, 8, 0} << QVariant(u"2024-13-01"_s);
        QTest::newRow("not a logical") << Field{"ok", FieldType::Logical, 1, 0} << QVariant(u"maybe"_s);
        QTest::newRow("infinite") << Field{"qty", FieldType::Number, 8, 2} << QVariant(qInf());
    }
    void valuesTheFieldCannotHoldAreRefused() {
        QFETCH(Field, field);
        QFETCH(QVariant, input);
        TableData data({field});
        const int row = data.appendBlank();
        // Copied before the attempt, to show at the end that a refused value leaves the record as
        // it was, with nothing half written.
        const QByteArray before = data.recordBytes(row).toByteArray();
        try {
            data.setValue(row, 0, input);
            QFAIL("accepted");
        } catch (const TableError& error) {
            QCOMPARE(error.kind(), TableErrorKind::BadValue);
            // The message has to name the field, so that a user can tell which column refused the
            // value.
            QVERIFY2(error.message().contains(field.name), qPrintable(error.message()));
        }
        QCOMPARE(data.recordBytes(row).toByteArray(), before);
    }

    void headerMarksKoreanWindowsAndTheDate() {
        // A fixed clock makes the date bytes in the header predictable; with the system clock they
        // would change from day to day.
        FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        writeTable(path("mdesign"),
                   TableData({{"법인코드", FieldType::Text, 3, 0}, {"msx", FieldType::Text, 3, 0}}), {},
                   &clock);
        const QByteArray bytes = fileBytes(path("mdesign.dbf"));
        QCOMPARE(bytes.at(0), '\x03');
        // The year is stored as its distance from 1900: 2024 - 1900 = 124 = 0x7C, followed by
        // month 3 and day 5.
        QCOMPARE(bytes.mid(1, 3), QByteArray("\x7C\x03\x05"));
        // Byte 29 is the header's language mark. With the encoding recorded there, no .cpg file is
        // expected beside the table.
        QCOMPARE(static_cast<unsigned char>(bytes.at(29)), 0x79);
        QVERIFY(!QFile::exists(path("mdesign.cpg")));

        const TableData back = readDbfFile(path("mdesign.dbf"));
        QCOMPARE(back.layout().field(0).name, u"법인코드"_s);
        // The field was created as msx, so this finds it only if names are matched without regard
        // to case.
        QCOMPARE(back.fieldIndex(u"MSX"), 1);
    }

    void layoutsThatCannotBeFilesAreRefused_data() {
        QTest::addColumn<std::vector<Field>>("fields");
        // The limit counts CP949 bytes, not characters: seven syllables make 14 bytes. 법인코드 in the
        // test above takes 8 and is accepted.
        QTest::newRow("name over 10 bytes") << std::vector<Field>{{"배합재료량이다", FieldType::Text, 3, 0}};
        QTest::newRow("same name twice")
            << std::vector<Field>{{"code", FieldType::Text, 3, 0}, {"CODE", FieldType::Text, 3, 0}};
        QTest::newRow("number too wide") << std::vector<Field>{{"qty", FieldType::Number, 21, 0}};
        // The point and two decimals use up all 3 characters, leaving none for a digit in front of
        // the point.
        QTest::newRow("decimals leave no digit") << std::vector<Field>{{"qty", FieldType::Number, 3, 2}};
        QTest::newRow("date not 8 wide") << std::vector<Field>{{"day", FieldType::Date, 6, 0}};
        QTest::newRow("no fields") << std::vector<Field>{};
    }
    void layoutsThatCannotBeFilesAreRefused() {
        QFETCH(std::vector<Field>, fields);
        try {
            // Building the TableData stands inside the try as well, so the layout may be refused
            // there or in writeTable. Either way no file may appear, which is checked at the end.
            writeTable(path("bad"), TableData(fields));
            QFAIL("created");
        } catch (const TableError& error) {
            QCOMPARE(error.kind(), TableErrorKind::BadLayout);
        }
        QVERIFY(!QFile::exists(path("bad.dbf")));
    }

    void tableNamesFindFilesWhateverTheirCase_data() {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found");
        QTest::newRow("no extension, upper case file") << "MDESIGN1.DBF"
                                                       << "mdesign1"
                                                       << "MDESIGN1.DBF";
        QTest::newRow("extension in other case") << "ds240305.dbf"
                                                 << "DS240305.DBF"
                                                 << "ds240305.dbf";
        QTest::newRow("folder in other case") << "PDATA/DS240305.DBF"
                                              << "pdata\\ds240305.dbf"
                                              << "PDATA/DS240305.DBF";
        QTest::newRow("new table gets .dbf") << ""
                                             << "data\\saveBps_E"
                                             << "data/saveBps_E.dbf";
        QTest::newRow("korean name") << "시방배합.DBF"
                                     << "시방배합"
                                     << "시방배합.DBF";
    }
    // Each row gets a directory of its own, so a file left by one row cannot be the match found
    // for another.
    void tableNamesFindFilesWhateverTheirCase() {
        QFETCH(QString, existing);
        QFETCH(QString, name);
        QFETCH(QString, found);
        QTemporaryDir dir;
        if (!existing.isEmpty()) {
            QDir(dir.path()).mkpath(QFileInfo(existing).path());
            writeTable(dir.filePath(existing), TableData({{"a", FieldType::Text, 1, 0}}));
        }
        // Gives the row for a new table an existing folder to resolve into, since that row creates
        // no file itself.
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        const QString previous = QDir::currentPath();
        // The names are relative, so they resolve against the current directory, which belongs to
        // the whole process. It is put back before the comparison, because a failing QCOMPARE
        // returns at once and would leave later tests in a directory that is about to be removed.
        QDir::setCurrent(dir.path());
        const QString resolved = tableFilePath(name);
        QDir::setCurrent(previous);
        QCOMPARE(resolved, dir.path() + u'/' + found);
    }

    // What a power cut can leave of a table that was not flushed to disk: nothing, the
    // header cut short, missing records, or the right length of zeros. Opening one is a
    // file error that names the file, whichever way it is opened.
    void filesCutShortAreReportedNotRead_data() {
        QTest::addColumn<int>("keep"); // bytes kept of the whole file; -1: all of it, zeroed
        QTest::newRow("empty") << 0;
        QTest::newRow("header cut") << 20;
        // Keeps the 32-byte header, the whole first descriptor and 8 bytes of the second.
        QTest::newRow("field list cut") << 32 + 40;
        // Ends exactly after the field list: the header is complete and announces three records,
        // but none follow.
        QTest::newRow("records missing") << 32 + 3 * 32 + 1;
        QTest::newRow("last record cut") << 32 + 3 * 32 + 1 + 2 * 16 + 5;
        QTest::newRow("zeros") << -1;
    }
    void filesCutShortAreReportedNotRead() {
        QFETCH(int, keep);
        const std::vector<Field> fields = {
            {"bn", FieldType::Text, 6, 0}, {"m3", FieldType::Number, 8, 2}, {"day", FieldType::Date, 8, 0}};
        const QString file = writeRows(
            path("cut.dbf"), fields,
            {{"A1", 6.0, QDate(2024, 3, 5)}, {"A2", 3.0, QDate(2024, 3, 5)}, {"A3", 1.5, QDate(2024, 3, 6)}});
        const QByteArray whole = fileBytes(file);
        // Pins the size the cut positions are worked out from. A record is 1 + 6 + 8 + 8 = 23
        // bytes, so the file has 129 header bytes, 69 record bytes and the end mark, 199 in all. A
        // change to the fields changes these sums.
        QCOMPARE(whole.size(), 32 + 3 * 32 + 1 + 3 * 23 + 1);
        writeFile(file, keep < 0 ? QByteArray(whole.size(), '\0') : whole.left(keep));

        // Returns an empty string when opening fails as it should, and otherwise a short reason.
        // Comparing that with QString() makes the test log show what went wrong instead of a bare
        // false.
        const auto failure = [&](const auto& open) -> QString {
            try {
                open();
            } catch (const TableError& error) {
                if (error.kind() != TableErrorKind::FileError) return u"kind %1"_s.arg(int(error.kind()));
                if (!error.message().contains(file)) return u"no file name: "_s + error.message();
                return {};
            }
            return u"opened"_s;
        };
        QCOMPARE(failure([&] { readDbfFile(file); }), QString());
        QCOMPARE(failure([&] { Table table(file); }), QString());
    }

    // A header that cannot describe its file (a flipped byte, another program's bug) is
    // refused when the table is opened, naming the file and what is wrong, before its numbers
    // size a buffer, a read or a number written into a record.
    void damagedHeadersAreRefused_data() {
        QTest::addColumn<int>("offset"); // the header byte changed
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("named"); // besides the file
        // Skips the 32-byte header and the descriptor of CODE. Within a descriptor the width is at
        // 16 and the decimals at 17.
        const int qty = 32 + 32;            // the second field's descriptor
        QTest::newRow("decimals 226") << qty + 17 << QByteArray("\xE2") << u"QTY"_s;
        QTest::newRow("decimals 150") << qty + 17 << QByteArray("\x96") << u"QTY"_s;
        QTest::newRow("decimals above the width") << qty + 17 << QByteArray("\x08") << u"QTY"_s;
        QTest::newRow("width 0") << qty + 16 << QByteArray(1, '\0') << u"QTY"_s;
        // The length is given because the first byte is zero, where a plain C string would end.
        // Read as little-endian the count is 0x7FFFFF00, which still fits a signed 32-bit integer;
        // the next row's count does not.
        QTest::newRow("huge record count") << 4 << QByteArray("\x00\xFF\xFF\x7F", 4) << u"레코드"_s;
        QTest::newRow("record count beyond 2^31") << 4 << QByteArray("\xFF\xFF\xFF\xFF") << u"레코드"_s;
        // The two fields need 1 + 4 + 7 = 12 bytes. The literal ends at its zero byte, so just the
        // low byte is replaced, and with the high byte already 0 the record length becomes 5.
        QTest::newRow("record shorter than the fields") << 10 << QByteArray("\x05\x00") << QString();
        QTest::newRow("header beyond the file") << 8 << QByteArray("\xFF\xFF") << QString();
    }
    void damagedHeadersAreRefused() {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, named);
        const std::vector<ForeignField> fields = {{"CODE", 'C', 4, 0}, {"QTY", 'N', 7, 2}};
        QByteArray file = foreignDbf('\x03', fields, {" A1    12.50", " A2     1.00"});
        // Replaces as many bytes as it inserts, so the file keeps its length and the header is all
        // that is wrong with it.
        file.replace(offset, bytes.size(), bytes);
        writeFile(path("BAD.DBF"), file);

        try {
            Table table(path("bad"));
            // Reached only if the header was accepted. Two thirds has no finite decimal form, so
            // writing it would use the header's full number of decimals.
            table.setValue(u"qty", 2.0 / 3);
            QFAIL("a damaged header was opened");
        } catch (const TableError& error) {
            QCOMPARE(error.kind(), TableErrorKind::FileError);
            QVERIFY2(error.message().contains(path("BAD.DBF")), qPrintable(error.message()));
            // A row with QString() sets no further demand here, since contains() is true for an
            // empty text.
            QVERIFY2(error.message().contains(named), qPrintable(error.message()));
        }
        QCOMPARE(fileBytes(path("BAD.DBF")), file);
    }

    // Records changed in place and appended leave the bytes a whole write of the same
    // records on that day makes: the records at their places, the count, the day of change
    // and the end mark after the last record.
    void editsInPlaceMatchAWholeWrite_data() {
        QTest::addColumn<QList<int>>("changed"); // rows given a new amount, ascending
        QTest::addColumn<int>("appended");
        QTest::newRow("one record") << QList<int>{1} << 0;
        QTest::newRow("last record") << QList<int>{2} << 0;
        QTest::newRow("one appended") << QList<int>{} << 1;
        QTest::newRow("changed and appended") << QList<int>{0, 2} << 2;
    }
    // Makes the same changes twice, in the file through a Table and in memory on data, then writes
    // data out whole and compares the two files byte for byte. Every change to the table needs its
    // twin on data, in the same order.
    void editsInPlaceMatchAWholeWrite() {
        QFETCH(QList<int>, changed);
        QFETCH(int, appended);
        const std::vector<Field> fields = {{"type", FieldType::Text, 6, 0}, {"m3", FieldType::Number, 8, 2}};
        FixedClock made(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        TableData data(fields);
        for (const char* type : {"A1", "B2", "C3"}) {
            data.appendRecord(QByteArray(data.layout().recordLength(), ' '));
            data.setValue(data.rowCount() - 1, 0, QString::fromLatin1(type));
            data.setValue(data.rowCount() - 1, 1, 1.5);
        }
        writeTable(path("sums"), data, {}, &made);

        // A later day than the one the table was made on, so the files can match only if the
        // commit also renews the date in the header.
        FixedClock today(QDateTime(QDate(2025, 11, 30), QTime(9, 0)));
        Table table(path("sums"), {.mode = OpenMode::Exclusive, .buffered = true, .clock = &today});
        for (const int row : changed) {
            // Record numbers in a Table count from 1, rows in a TableData from 0.
            QVERIFY(table.goTo(row + 1));
            // The amount depends on the row, so a record written to the wrong place shows up as a
            // difference.
            table.setValue(u"m3", 10.0 + row);
            data.setValue(row, 1, 10.0 + row);
        }
        for (int i = 0; i < appended; ++i) {
            table.appendBlank();
            table.setValue(u"m3", 20.0 + i);
            data.appendRecord(QByteArray(data.layout().recordLength(), ' '));
            data.setValue(data.rowCount() - 1, 1, 20.0 + i);
        }
        table.commit();
        writeDbfFile(path("whole.dbf"), data, today.today());
        // The table is still open here, so the commit itself must have brought the file up to
        // date, not the closing of the table.
        QCOMPARE(fileBytes(path("sums.dbf")), fileBytes(path("whole.dbf")));
    }

    // A file whose records are not of the layout the edit was made for is refused whole.
    void editsOfAnotherLayoutAreRefused() {
        writeTable(path("other"), TableData({{"code", FieldType::Text, 4, 0}}));
        const QByteArray before = fileBytes(path("other.dbf"));
        TableData data({{"code", FieldType::Text, 4, 0}, {"qty", FieldType::Number, 6, 1}});
        data.appendRecord(QByteArray(data.layout().recordLength(), ' '));
        const int rows[] = {0};
        // The file's records are 1 + 4 = 5 bytes long and those of data 1 + 4 + 6 = 11. Written at
        // offsets worked out from data, they would land across the file's own records.
        QVERIFY_THROWS_EXCEPTION(TableError,
                                 updateDbfRecords(path("other.dbf"), data, rows, QDate(2025, 1, 2)));
        QCOMPARE(fileBytes(path("other.dbf")), before);
        try {
            updateDbfRecords(path("missing.dbf"), data, rows, QDate(2025, 1, 2));
            QFAIL("a missing file was written");
        } catch (const TableError& error) {
            QCOMPARE(error.kind(), TableErrorKind::NotFound);
        }
    }

    void opensFilesOtherProgramsWrote_data() {
        QTest::addColumn<char>("version");
        QTest::newRow("dBase III") << '\x03';
        QTest::newRow("with memo") << '\xF5';
        QTest::newRow("backlink area") << '\x30';
    }
    void opensFilesOtherProgramsWrote() {
        QFETCH(char, version);
        const std::vector<ForeignField> fields = {{"CODE", 'C', 4, 0},
                                                  {"QTY", 'N', 7, 2},
                                                  {"VAL", 'F', 8, 3},
                                                  {"DAY", 'D', 8, 0},
                                                  {"OK", 'L', 1, 0}};
        const QByteArray first = " " + toCp949(u"가나"_s) + "  12.50   1.250" + "20240305" + "Y";
        // The leading asterisk marks the record as deleted. It still takes up a place in the file
        // but must not be counted or visited.
        const QByteArray gone = QByteArray("*X1  ") + "  99.00   0.000" + "20240306" + "N";
        // Holds what other programs leave for missing values: text filled up with zero bytes, a
        // number of blanks, one of asterisks, a blank date and a question mark for the logical.
        // The zeros need their length given, or the literal would count as empty.
        const QByteArray blank =
            QByteArray(" AB") + QByteArray("\0\0", 2) + "       " + "********" + "        " + "?";
        writeFile(path("MIX.DBF"), foreignDbf(version, fields, {first, gone, blank}));

        Table table(path("mix"));
        QCOMPARE(table.path(), m_dir.path() + u"/MIX.DBF"_s);
        // The header announces three records; the deleted one is left out of the count. next()
        // also passes over it, yet recno() below gives 3, as it numbers places in the file.
        QCOMPARE(table.recordCount(), 2);
        QCOMPARE(table.value(u"code"), QVariant(u"가나"_s));
        QCOMPARE(table.value(u"qty"), QVariant(12.5));
        QCOMPARE(table.value(u"val"), QVariant(1.25));
        QCOMPARE(table.value(u"day"), QVariant(QDate(2024, 3, 5)));
        QCOMPARE(table.value(u"ok"), QVariant(true));
        QVERIFY(table.next());
        QCOMPARE(table.recno(), 3);
        QCOMPARE(table.value(u"code"), QVariant(u"AB"_s));
        for (const char* name : {"qty", "val", "day", "ok"})
            QVERIFY2(!table.value(QString::fromLatin1(name)).isValid(), name);

        // An edit is written in place: the other program's header stays as it was.
        const QByteArray before = fileBytes(table.path());
        // The table was opened without buffering, so the change is expected in the file at once,
        // with no commit. It goes to record 3, where next() left the table.
        table.setValue(u"qty", 3.5);
        const QByteArray after = fileBytes(table.path());
        QCOMPARE(after.at(0), version);
        const int headerLength = qFromLittleEndian<quint16>(before.constData() + 8);
        // Starts at 4 because the date of last change in bytes 1 to 3 may be renewed by the edit.
        // The rest of the header, including the 263-byte area of version 0x30, has to stay the
        // same.
        QCOMPARE(after.mid(4, headerLength - 4), before.mid(4, headerLength - 4));
        QCOMPARE(columnOf(table.path(), "qty"), (QVariantList{12.5, 3.5}));
    }
};

// Supplies a main() that runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDbfFile)
#include "tst_dbf_file.moc"
