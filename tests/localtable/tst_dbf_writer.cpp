/*
 * Writes the same records twice, once with DbfWriter and once through shapelib, and requires the
 * two files to be equal byte for byte. recordsFor builds raw records from a Layout, while the data
 * rows choose the fields, the padding, the number of records and whether they go in singly or as
 * one block. Two more tests cover replacing a longer file and the TableError thrown for a bad path
 * or a wrong record size. A writer is used in a fixed order: construct, append, finish, and only
 * then is the file read.
 */
#include "platform/localtable/dbf_writer.h"
#include "platform/localtable/table_error.h"
#include "platform/text/cp949.h"
#include "support/local_table_rows.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <shapefil.h>

using namespace Qt::StringLiterals;
using namespace tovrel;
using namespace tovrel::localtable;

namespace {

// Handed to both writers, because a DBF header holds the date of the last change and the
// comparison includes the header.
const QDate kChanged(2024, 3, 5);

// The same file made by shapelib's own writer, as the tables were written before.
void writeThroughShapelib(const QString& path, const Layout& layout, const QList<QByteArray>& records) {
    DBFHandle file = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/121");
    QVERIFY(file);
    for (const Field& field : layout.fields())
        QVERIFY(DBFAddNativeFieldType(file, toCp949(field.name).constData(), static_cast<char>(field.type),
                                      field.width, field.decimals) >= 0);
    // The tuple is a raw record with its deletion flag. shapelib copies only as many bytes as its
    // own fields add up to, so padding at the end of a longer record is dropped.
    for (int row = 0; row < records.size(); ++row)
        QVERIFY(DBFWriteTuple(file, row, const_cast<char*>(records[row].constData())));
    // shapelib takes the year counted from 1900, so 2024 goes in as 124.
    DBFSetLastModifiedDate(file, kChanged.year() - 1900, kChanged.month(), kChanged.day());
    DBFClose(file);
}

// `count` records of the layout, each field filled with a letter of its own and the row's
// number, so that a record written at the wrong place shows.
QList<QByteArray> recordsFor(const Layout& layout, int count) {
    QList<QByteArray> records;
    for (int row = 0; row < count; ++row) {
        // Spaces throughout: byte 0 then marks a live record, and short values are padded on the
        // right.
        QByteArray record(layout.recordLength(), ' ');
        for (int f = 0; f < layout.count(); ++f) {
            const QByteArray text = QByteArray(1, static_cast<char>('A' + f % 26)) + QByteArray::number(row);
            // Both lengths are cut to the field's width, so the record never grows. The one-byte
            // "ok" field gets just "E" in row 0, not "E0".
            record.replace(layout.offset(f), std::min<qsizetype>(text.size(), layout.field(f).width),
                           text.left(layout.field(f).width));
        }
        records.append(record);
    }
    return records;
}

} // namespace

class TestDbfWriter : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void writesWhatShapelibWrites_data() {
        QTest::addColumn<std::vector<Field>>("fields");
        QTest::addColumn<int>("recordLength"); // 0: the sum of the widths
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("asBlock"); // all records handed over at once
        const std::vector<Field> everyType = {
            {"법인코드", FieldType::Text, 3, 0}, {"qty", FieldType::Number, 8, 2},
            {"val", FieldType::Float, 10, 3},    {"day", FieldType::Date, 8, 0},
            {"ok", FieldType::Logical, 1, 0},    {"TENLETTERS", FieldType::Text, 5, 0}};
        const std::vector<Field> wide = {{"memo", FieldType::Text, 254, 0}, {"n", FieldType::Number, 20, 4}};
        QTest::newRow("every type") << everyType << 0 << 3 << false;
        QTest::newRow("no records") << everyType << 0 << 0 << false;
        // The widths add up to 35, with the deletion flag 36, so 24 of the 60 bytes in each record
        // must not reach the file.
        QTest::newRow("padded records written without the padding") << everyType << 60 << 2 << false;
        // More than one write's worth: the header is written last, over the placeholder.
        QTest::newRow("widest text, many records") << wide << 0 << 6000 << false;
        QTest::newRow("every type, as one block") << everyType << 0 << 3 << true;
        QTest::newRow("no records, as one block") << everyType << 0 << 0 << true;
        QTest::newRow("widest text, many records, as one block") << wide << 0 << 6000 << true;
    }
    void writesWhatShapelibWrites() {
        QFETCH(std::vector<Field>, fields);
        QFETCH(int, recordLength);
        QFETCH(int, records);
        QFETCH(bool, asBlock);
        const Layout layout(fields, recordLength);
        const QList<QByteArray> rows = recordsFor(layout, records);

        const QString ours = m_dir.filePath(u"ours.dbf"_s);
        DbfWriter writer(ours, layout);
        if (asBlock) {
            writer.appendRecords(rows.join(), rows.size());
        } else {
            for (const QByteArray& row : rows)
                writer.append(row);
        }
        writer.finish(kChanged);
        const QString theirs = m_dir.filePath(u"theirs.dbf"_s);
        writeThroughShapelib(theirs, layout, rows);

        const QByteArray expected = test::fileBytes(theirs);
        const QByteArray actual = test::fileBytes(ours);
        // Sizes first, so that a length difference shows as two plain numbers.
        QCOMPARE(actual.size(), expected.size());
        QCOMPARE(actual, expected);
    }

    // A file that was there before is replaced whole, even when the new one is shorter.
    void overwritesALongerFile() {
        const QString path = m_dir.filePath(u"old.dbf"_s);
        const Layout layout({{"code", FieldType::Text, 4, 0}});
        {
            DbfWriter writer(path, layout);
            for (const QByteArray& row : recordsFor(layout, 50))
                writer.append(row);
            writer.finish(kChanged);
        }
        DbfWriter writer(path, layout);
        writer.append(" A0  ");
        writer.finish(kChanged);
        // Header 32, one field descriptor 32, terminator 1, one record of 5 (flag and four
        // characters), end mark 1: 71 bytes. The 50 records before took 316.
        QCOMPARE(test::fileBytes(path).size(), 32 + 32 + 1 + 5 + 1);
    }

    void failuresAreFileErrors() {
        const Layout layout({{"code", FieldType::Text, 4, 0}});
        QVERIFY_THROWS_EXCEPTION(TableError, DbfWriter(m_dir.filePath(u"no/such/folder/x.dbf"_s), layout));
        DbfWriter writer(m_dir.filePath(u"short.dbf"_s), layout);
        QVERIFY_THROWS_EXCEPTION(TableError, writer.append("AB"));
        QVERIFY_THROWS_EXCEPTION(TableError, writer.appendRecords(" A0   B1", 2)); // not two whole records
    }
};

QTEST_GUILESS_MAIN(TestDbfWriter)
#include "tst_dbf_writer.moc"
