/*
 * Checks how lines of fixed-width text become table records: readFixedWidth and fixedWidthRecords
 * give the records in memory, and importFixedWidth appends them to an open Table. Lines are cut by
 * code page bytes in the order of the layout's fields, so the tests encode their text as CP949
 * first. The data rows cover short, long and odd lines and the way a number is rewritten to suit
 * its field. The last two tests follow an import into the file, directly and through a buffered
 * table that needs a commit.
 */
#include "platform/localtable/fixed_width_import.h"
#include "platform/text/cp949.h"
#include "support/local_table_rows.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tovrel;
using namespace tovrel::localtable;
using namespace tovrel::test;

namespace {

const std::vector<Field> kFields = {{"code", FieldType::Text, 4, 0},
                                    {"name", FieldType::Text, 6, 0},
                                    {"qty", FieldType::Number, 6, 2},
                                    {"day", FieldType::Date, 8, 0},
                                    {"ok", FieldType::Logical, 1, 0}};

QString writeText(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(bytes);
    return path;
}

} // namespace

class TestFixedWidthImport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void eachLineFillsTheFieldsInOrder_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QVariantList>("values");
        // Stands for a field that must come back without a value, which is not the same as 0 or an
        // empty text.
        const QVariant null;
        QTest::newRow("whole line") << u"A001가나다 12.5020240305T"_s
                                    << QVariantList{"A001", "가나다", 12.5, QDate(2024, 3, 5), true};
        QTest::newRow("short line leaves the rest blank")
            << u"A002가나"_s << QVariantList{"A002", "가나", null, null, null};
        // Thirteen bytes: the number field gets only "  1" of its six and still reads as 1, while
        // the fields after it stay blank.
        QTest::newRow("line ending inside a field")
            << u"A003abcdef  1"_s << QVariantList{"A003", "abcdef", 1.0, null, null};
        QTest::newRow("long line, extra ignored")
            << u"A004abcdef  1.2520240101Fmore text"_s
            << QVariantList{"A004", "abcdef", 1.25, QDate(2024, 1, 1), false};
        // Each Hangul syllable takes two bytes: four go to code, six to name, and the last four
        // land in qty, where text with no leading number reads as 0.
        QTest::newRow("widths count code page bytes")
            << u"가나다라마바사"_s << QVariantList{"가나", "다라마", 0.0, null, null};
        QTest::newRow("leading number read")
            << u"A005      12.5kg"_s << QVariantList{"A005", "", 12.5, null, null};
        // The line runs on past qty, so its six spaces count as 0. In the short line above, which
        // ends before qty, the field has no value at all.
        QTest::newRow("blank number is 0")
            << u"A006name        20240305Y"_s << QVariantList{"A006", "name", 0.0, QDate(2024, 3, 5), true};
    }
    void eachLineFillsTheFieldsInOrder() {
        QFETCH(QString, line);
        QFETCH(QVariantList, values);
        const QString path = writeText(m_dir.filePath("line.txt"), toCp949(line) + "\r\n");
        const TableData data = readFixedWidth(path, Layout(kFields));
        QCOMPARE(data.rowCount(), 1);
        for (int field = 0; field < values.size(); ++field) {
            const QVariant value = data.value(0, field);
            // Validity is compared before the value, so that a blank field cannot pass for a 0.
            QVERIFY2(value.isValid() == values[field].isValid(),
                     qPrintable(kFields[static_cast<size_t>(field)].name));
            if (value.isValid()) QCOMPARE(value, values[field]);
        }
    }

    // Numbers land in their fields as the field writes them, whether the line holds them
    // so already (copied) or not (read and written again).
    void numbersAsTheirFieldsWriteThem_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<double>("value"); // as the stored cell reads
        QTest::newRow("as written") << QByteArray(" 2.50") << 2 << QByteArray(" 2.50") << 2.5;
        QTest::newRow("whole, decimals added") << QByteArray("  206") << 1 << QByteArray("206.0") << 206.0;
        QTest::newRow("zero") << QByteArray("    0") << 1 << QByteArray("  0.0") << 0.0;
        QTest::newRow("leading zero") << QByteArray("  007") << 1 << QByteArray("  7.0") << 7.0;
        // "12345.0" would need seven characters in a field of five, so the number is stored
        // without its decimal.
        QTest::newRow("no room for decimals") << QByteArray("12345") << 1 << QByteArray("12345") << 12345.0;
        QTest::newRow("negative") << QByteArray("  -3") << 1 << QByteArray(" -3.0") << -3.0;
        QTest::newRow("fewer decimals") << QByteArray("  2.5") << 2 << QByteArray(" 2.50") << 2.5;
        // Rounded to the field's two decimals; the value handed out is the rounded 2.35, not the
        // 2.345 of the line.
        QTest::newRow("more decimals") << QByteArray("2.345") << 2 << QByteArray(" 2.35") << 2.35;
        QTest::newRow("text after") << QByteArray("12kg ") << 0 << QByteArray("   12") << 12.0;
        QTest::newRow("decimals as written") << QByteArray("0.07") << 2 << QByteArray(" 0.07") << 0.07;
    }
    // The values handed out with the records are those the stored cells read as.
    void numbersAsTheirFieldsWriteThem() {
        QFETCH(QByteArray, text);
        QFETCH(int, decimals);
        QFETCH(double, value);
        std::vector<double> numbers;
        const Layout layout({{"t", FieldType::Text, 2, 0}, {"n", FieldType::Number, 5, decimals}});
        const TableData data = fixedWidthRecords("AB" + text + "\r\nCD\r\n", layout, &numbers);
        QCOMPARE(data.rowCount(), 2);
        QTEST(QByteArray(data.cell(0, 1), 5), "stored");
        // One entry for each field of each record, row by row, with 0 for the text field and for
        // the number that the short second line never reaches.
        QCOMPARE(numbers, (std::vector<double>{0, value, 0, 0}));
        QCOMPARE(data.number(0, 1).value_or(-1), value);
    }

    void importAppendsEveryLineInOneGo() {
        const QString table = writeRows(m_dir.filePath("import"), kFields, {{"OLD"}});
        // Three records come of this: the empty line counts as a blank one, and the end mark 0x1A
        // after the last line break adds none.
        const QString text = writeText(m_dir.filePath("REPORT.TXT"), "N001\n\nN003 x\n\x1A");
        Table opened(table);
        QCOMPARE(importFixedWidth(opened, text), 3);
        QCOMPARE(opened.text(u"code"), u"N003"_s); // the last one added is current
        QCOMPARE(columnOf(table, "code"), (QVariantList{"OLD", "N001", "", "N003"}));
        QCOMPARE(columnOf(table, "name").back(), QVariant(u" x"_s));
    }

    void bufferedImportWaitsForCommit() {
        const QString table = writeRows(m_dir.filePath("buffered"), kFields, {});
        const QString text = writeText(m_dir.filePath("two.txt"), "B001\nB002\n");
        Table opened(table, {.buffered = true});
        importFixedWidth(opened, text);
        // columnOf is given the path, not the open table, so it shows what the file holds before
        // the commit.
        QCOMPARE(columnOf(table, "code"), QVariantList{});
        opened.commit();
        QCOMPARE(columnOf(table, "code"), (QVariantList{"B001", "B002"}));
    }
};

QTEST_GUILESS_MAIN(TestFixedWidthImport)
#include "tst_fixed_width_import.moc"
