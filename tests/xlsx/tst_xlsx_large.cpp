/*
 * Fills the template with 100,000 rows of 32 generated columns, saves it once and checks the
 * result from two sides. The raw sheet XML is scanned first, which needs no outside tool, then
 * openpyxl reads the size and a few rows back. valueAt depends on nothing but row and column, so
 * the checks compute the expected cells again instead of keeping 3.2 million of them.
 */
#include "platform/xlsx/xlsx_workbook.h"
#include "platform/xlsx/zip_reader.h"
#include "support/xlsx_files.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel::xlsx;
using namespace tovrel::test;

namespace {

const QString kTemplate = QStringLiteral(TOVREL_SOURCE_DIR "/assets/excel/DataSet.Xlsx");
constexpr int kFirstRow = 5;
constexpr int kRows = 100000;
constexpr int kColumns = 32;

// The value of a data cell, as an export row looks: four texts, then numbers.
QVariant valueAt(int row, int column) {
    switch (column) {
    case 1:
        return QStringLiteral("2024.03.%1").arg(1 + row % 28, 2, 10, QLatin1Char('0'));
    case 2:
        return QStringLiteral("%1:%2:%3")
            .arg(row / 3600 % 24, 2, 10, QLatin1Char('0'))
            .arg(row / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(row % 60, 2, 10, QLatin1Char('0'));
    case 3:
        // Row 5 gives "0005", a text whose leading zeros would be lost if it were stored as a
        // number.
        return QStringLiteral("%1").arg(row % 997, 4, 10, QLatin1Char('0'));
    case 4:
        return QStringLiteral("25-24-150 보통");
    default:
        // Eighths are exact in binary, so these values have short decimal forms. Row 5, column 5
        // gives (35 + 65) % 5000 + 0.625 = 100.625.
        return (row * 7 + column * 13) % 5000 + column / 8.0;
    }
}

} // namespace

class TestXlsxLarge : public QObject {
    Q_OBJECT
private slots:
    void hundredThousandRowsOpen() {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("large.xlsx"));
        QElapsedTimer timer;
        timer.start();
        {
            XlsxWorkbook book(kTemplate);
            Worksheet& sheet = book.firstSheet();
            for (int row = kFirstRow; row < kFirstRow + kRows; ++row)
                for (int column = 1; column <= kColumns; ++column)
                    sheet.set(row, column, valueAt(row, column));
            book.saveAs(out);
        }
        qInfo("%d rows x %d columns filled and saved in %lld ms", kRows, kColumns, timer.elapsed());

        // Every row is there, once, in order, the template's rows first.
        const QByteArray xml = ZipReader(out).read(QStringLiteral("xl/worksheets/sheet1.xml"));
        int expected = 1;
        // The search text is 8 characters long, so the row number starts at at + 8 and runs to the
        // next quote. A row that is missing, doubled or out of order breaks the count.
        for (qsizetype at = xml.indexOf("<row r=\""); at >= 0; at = xml.indexOf("<row r=\"", at + 1)) {
            const qsizetype end = xml.indexOf('"', at + 8);
            QCOMPARE(xml.mid(at + 8, end - at - 8).toInt(), expected);
            ++expected;
        }
        QCOMPARE(expected - 1, kFirstRow - 1 + kRows);
        const int last = kFirstRow + kRows - 1;
        // For row 100004 the value is 700444 % 5000 + 4 = 448, and column 32 is AF (26 + 6).
        // Matching through the closing sheetData tag shows that no row follows.
        QVERIFY(xml.contains(
            QStringLiteral("<c r=\"AF%1\"><v>%2</v></c></row></sheetData>")
                .arg(last)
                .arg(QString::number(valueAt(last, kColumns).toDouble(), 'g', QLocale::FloatingPointShortest))
                .toUtf8()));

        const PythonResult read = runOpenpyxl(QStringLiteral(R"(
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
ws = wb.worksheets[0]
rows = [list(r) for r in ws.iter_rows(min_row=3, max_row=6, values_only=True)]
print(json.dumps({'max_row': ws.max_row, 'max_column': ws.max_column, 'rows': rows}))
)"),
                                              {out});
        if (!read.available) QSKIP("openpyxl is not installed");
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        const QJsonObject result = read.value.toObject();
        QCOMPARE(result.value("max_row").toInt(), last);
        QCOMPARE(result.value("max_column").toInt(), kColumns);
        const QJsonArray rows = result.value("rows").toArray();
        QCOMPARE(rows.at(0).toArray().at(0).toString(), QStringLiteral("날짜"));
        for (int row = kFirstRow; row <= kFirstRow + 1; ++row) {
            // The script's list begins at sheet row 3, so row 5 sits at index 2.
            const QJsonArray cells = rows.at(row - 3).toArray();
            for (int column = 1; column <= kColumns; ++column)
                QCOMPARE(cells.at(column - 1).toVariant(), valueAt(row, column));
        }
    }
};

QTEST_GUILESS_MAIN(TestXlsxLarge)
#include "tst_xlsx_large.moc"
