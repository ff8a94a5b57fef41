/*
 * Checks that values set in a workbook template come out right in the saved file and that the rest
 * of the template survives. A typical test opens the template or a small hand-made package, sets
 * cells, saves into a temporary folder and looks at the result from outside: through openpyxl, as
 * raw zip parts, or as CSV from LibreOffice. Tests that depend on one of those programs skip when
 * it is not installed, while those that look at the package itself run without them. init must
 * have run before path() is used, since it creates the folder that path() points into.
 */
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_workbook.h"
#include "platform/xlsx/zip_reader.h"
#include "support/xlsx_files.h"

#include <QDate>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace tovrel::xlsx;
using namespace tovrel::test;

namespace {

const QString kTemplate = QStringLiteral(TOVREL_SOURCE_DIR "/assets/excel/DataSet.Xlsx");

// Reads cells with openpyxl: for each reference its value, data type, number format and
// whether its font is bold; "_merged", "_freeze" and "_widths" describe the sheet.
const QString kReadCells = QStringLiteral(R"(
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb[sys.argv[2]] if sys.argv[2] else wb.worksheets[0]
out = {}
for ref in sys.argv[3:]:
    c = ws[ref]
    out[ref] = [c.value, c.data_type, c.number_format, bool(c.font.b)]
out['_merged'] = sorted(str(r) for r in ws.merged_cells.ranges)
out['_freeze'] = ws.freeze_panes
out['_widths'] = {k: v.width for k, v in ws.column_dimensions.items()}
out['_sheets'] = wb.sheetnames
print(json.dumps(out))
)");

// The script sees path as argv[1], sheet as argv[2] and the references after that; without a sheet
// name it takes the first worksheet. A failed script leaves a warning and no usable cells. Looking
// up a missing cell then gives an undefined JSON value, which is not null, so even the isNull
// checks fail instead of passing by accident.
QJsonObject readCells(const QString& path, const QStringList& references, const QString& sheet = {}) {
    const PythonResult result = runOpenpyxl(kReadCells, QStringList{path, sheet} + references);
    if (!result.available) return {};
    if (!result.error.isEmpty()) qWarning().noquote() << result.error;
    return result.value.toObject();
}

// Asked before readCells, because that returns an empty object when openpyxl is missing and the
// test would then fail where it should skip.
bool openpyxlAvailable() {
    return runOpenpyxl(QStringLiteral("print(1)"), {}).available;
}

// A workbook no spreadsheet program writes this way: a row with spans, a cell without an
// address, shared strings, a formula with a calculation chain, a styled row (s=1, "0.00"),
// a styled column range D:F (s=2, "0.00%"), a bold style (s=3) and a second sheet.
QList<QPair<QString, QByteArray>> handMadeWorkbook() {
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    // Kept as a bare address, unlike main, because it serves both as the value of xmlns:r and as
    // the beginning of the relationship types below.
    const QByteArray relationshipsNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray contentTypes =
        R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
        R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
        R"(<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
        R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
        R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
        R"(<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>)"
        R"(</Types>)";
    const QByteArray packageRelationships =
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        "<Relationship Id=\"rId1\" Type=\"" +
        relationshipsNs + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    const QByteArray workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook " + main +
                                " xmlns:r=\"" + relationshipsNs +
                                "\">"
                                "<sheets><sheet name=\"자료\" sheetId=\"1\" r:id=\"rId1\"/><sheet "
                                "name=\"Other\" sheetId=\"2\" r:id=\"rId2\"/></sheets>"
                                "</workbook>";
    // The first sheet's target is relative to the xl folder and the second's starts at the package
    // root. Both forms are valid, so the reader has to resolve both.
    const QByteArray workbookRelationships =
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        "<Relationship Id=\"rId1\" Type=\"" +
        relationshipsNs +
        "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"" +
        relationshipsNs +
        "/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"" +
        relationshipsNs +
        "/styles\" Target=\"styles.xml\"/>"
        "<Relationship Id=\"rId4\" Type=\"" +
        relationshipsNs +
        "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
        "<Relationship Id=\"rId5\" Type=\"" +
        relationshipsNs +
        "/calcChain\" Target=\"calcChain.xml\"/>"
        "</Relationships>";
    // A cell's s attribute is a zero-based position in cellXfs. Formats 2 and 10 are built into
    // the file format as "0.00" and "0.00%", so no numFmts element is needed.
    const QByteArray styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet " + main +
        ">"
        "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font><font><b/><sz "
        "val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
        "patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"2\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
        "<xf numFmtId=\"10\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
        "builtinId=\"0\"/></cellStyles></styleSheet>";
    // The second cell of row 1 has no r attribute, so its place follows from its neighbour: after
    // A1 comes B1. Row 2 is absent, which lets a test insert it, and B3 has a style (3) that
    // differs from its row's (1).
    const QByteArray sheet1 =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet " + main +
        "><dimension ref=\"A1:C3\"/>"
        "<cols><col min=\"4\" max=\"6\" width=\"12\" style=\"2\" customWidth=\"1\"/></cols><sheetData>"
        "<row r=\"1\" spans=\"1:3\"><c r=\"A1\" s=\"3\" t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c "
        "r=\"C1\"><f>LEN(A1)</f><v>2</v></c></row>"
        "<row r=\"3\" spans=\"1:3\" s=\"1\" customFormat=\"1\"><c r=\"B3\" s=\"3\"><v>7</v></c></row>"
        "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"E10:F10\"/></mergeCells></worksheet>";
    // The text sits in the cell itself instead of in the shared strings. The tests do not edit
    // this sheet, so it shows whether an untouched part is copied unchanged.
    const QByteArray sheet2 =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet " + main +
        "><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>그대로</t></is></c></row></sheetData></worksheet>";
    // Cells refer to these texts by position: A1 holds 0 and the cell after it holds 1.
    const QByteArray sharedStrings =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst " + main +
        " count=\"2\" uniqueCount=\"2\"><si><t>제목</t></si><si><t>둘째</t></si></sst>";
    const QByteArray calcChain =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><calcChain " + main + "><c r=\"C1\" i=\"1\"/></calcChain>";
    // The order matters to failuresSayWhat, which replaces the first sheet by its index, 5. A part
    // inserted before it would make that test damage something else.
    return {{QStringLiteral("[Content_Types].xml"), contentTypes},
            {QStringLiteral("_rels/.rels"), packageRelationships},
            {QStringLiteral("xl/workbook.xml"), workbook},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRelationships},
            {QStringLiteral("xl/styles.xml"), styles},
            {QStringLiteral("xl/worksheets/sheet1.xml"), sheet1},
            {QStringLiteral("xl/worksheets/sheet2.xml"), sheet2},
            {QStringLiteral("xl/sharedStrings.xml"), sharedStrings},
            {QStringLiteral("xl/calcChain.xml"), calcChain}};
}

QString entry(const QString& zipPath, const QString& name) {
    return QString::fromUtf8(ZipReader(zipPath).read(name));
}

} // namespace

class TestXlsxWorkbook : public QObject {
    Q_OBJECT
private slots:
    // A folder of its own for every test.
    void init() {
        // Qt Test calls init before every test function and every data row. Assigning a new folder
        // destroys the previous one and removes the files in it, so no test sees another's output.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
    }

    // Fills header cells and one data row of the real template, then checks values and styles
    // through openpyxl and the package parts directly.
    void ourTemplateKeepsItsContentAndStyles() {
        if (!openpyxlAvailable()) QSKIP("openpyxl is not installed");
        const QString out = path(QStringLiteral("out.xlsx"));
        {
            XlsxWorkbook book(kTemplate);
            Worksheet& sheet = book.firstSheet();
            sheet.set(1, 1, QStringLiteral("S1밀도 = 2.60"));
            sheet.set(4, 7, QStringLiteral("물1"));
            sheet.set(5, 1, QStringLiteral("2024.03.05"));
            sheet.set(5, 2, QStringLiteral("0097"));
            sheet.set(5, 5, 4.25);
            sheet.set(5, 7, 1234);
            // An invalid variant stands for an empty cell; H5 must read back as null, not as 0 or
            // an empty text.
            sheet.set(5, 8, QVariant());
            sheet.set(5, 20, 760.0);
            book.saveAs(out);
        }
        const QJsonObject cells =
            readCells(out, {"A1", "G1", "A3", "G4", "E4", "A5", "B5", "E5", "G5", "H5", "T5"});
        auto cell = [&](const char* reference) { return cells.value(QLatin1String(reference)).toArray(); };
        // The template's own cells and styles.
        QCOMPARE(cell("G1").at(0).toString(), QStringLiteral("동하중 관리 생산 자료"));
        QCOMPARE(cell("A3").at(0).toString(), QStringLiteral("날짜"));
        QVERIFY(cell("A3").at(3).toBool());
        QCOMPARE(cell("E4").at(0).toString(), QStringLiteral("%"));
        QVERIFY(cells.value("_merged").toArray().contains(QStringLiteral("G2:S2")));
        // Freezing at A5 keeps rows 1 to 4 in view, and the data rows start right below them.
        QCOMPARE(cells.value("_freeze").toString(), QStringLiteral("A5"));
        QCOMPARE(cells.value("_widths").toObject().value("D").toDouble(), 18.0);
        // Cells the template styled keep their style.
        QCOMPARE(cell("A1").at(0).toString(), QStringLiteral("S1밀도 = 2.60"));
        QVERIFY(cell("A1").at(3).toBool());
        QCOMPARE(cell("G4").at(0).toString(), QStringLiteral("물1"));
        QVERIFY(cell("G4").at(3).toBool());
        // Texts are texts, numbers numbers with their column's format.
        QCOMPARE(cell("A5").at(0).toString(), QStringLiteral("2024.03.05"));
        QCOMPARE(cell("B5").at(0).toString(), QStringLiteral("0097"));
        // The value alone could hide a mix-up of types. Type "s" confirms that "0097" is stored as
        // text, so a spreadsheet program keeps its zeros.
        QCOMPARE(cell("B5").at(1).toString(), QStringLiteral("s"));
        QCOMPARE(cell("E5").at(0).toDouble(), 4.25);
        QCOMPARE(cell("E5").at(1).toString(), QStringLiteral("n"));
        QCOMPARE(cell("E5").at(2).toString(), QStringLiteral("0.00"));
        QCOMPARE(cell("G5").at(0).toDouble(), 1234.0);
        QCOMPARE(cell("G5").at(2).toString(), QStringLiteral("#,##0"));
        QCOMPARE(cell("T5").at(2).toString(), QStringLiteral("#,##0.0"));
        QVERIFY(cell("H5").at(0).isNull());

        // The package: styles untouched, the new strings registered, the sheet widened.
        QCOMPARE(entry(out, "xl/styles.xml"), entry(kTemplate, "xl/styles.xml"));
        // A new part needs both entries: the content type says what it is, and the relationship
        // leads from the workbook to it.
        QVERIFY(entry(out, "[Content_Types].xml").contains("/xl/sharedStrings.xml"));
        QVERIFY(entry(out, "xl/_rels/workbook.xml.rels").contains("sharedStrings.xml"));
        // No cell set here lies beyond T, column 20, so AC, column 29, has to come from the
        // template, while the range must also reach row 5 for the new data.
        QVERIFY(entry(out, "xl/worksheets/sheet1.xml").contains(R"(<dimension ref="A1:AC5"/>)"));
    }

    // Merges new cells into rows that exist, rows that are styled and a row that is absent, using
    // the hand-made package where the position and style of every cell are known.
    void handMadeTemplateMergesCellsInOrder() {
        if (!openpyxlAvailable()) QSKIP("openpyxl is not installed");
        const QString source = path(QStringLiteral("hand.xlsx"));
        const QString out = path(QStringLiteral("out.xlsx"));
        writeZip(source, handMadeWorkbook());
        {
            XlsxWorkbook book(source);
            // Names come back in the order of the workbook part, Korean text included.
            QCOMPARE(book.sheetNames(), (QStringList{QStringLiteral("자료"), QStringLiteral("Other")}));
            Worksheet& sheet = book.sheet(QStringLiteral("자료"));
            // Out of order on purpose, one cell set twice.
            sheet.set(3, 5, 0.25); // styled row wins over the styled column
            sheet.set(2, 4, 0.5);  // new row between the template's rows, column style
            sheet.set(1, 2, QStringLiteral("첫값"));
            // The later value replaces the earlier one. It must also land in the template's
            // unaddressed cell; if that cell were not recognised as B1, the row would hold B1
            // twice.
            sheet.set(1, 2, QStringLiteral("바뀜")); // the cell without an address
            sheet.set(3, 1, 5);                      // new cell in the styled row
            sheet.clear(3, 2);                       // the template's 7 goes, its bold stays
            sheet.set(2, 1, QStringLiteral("제목")); // a text the template's strings already have
            book.saveAs(out);
        }
        const QJsonObject cells =
            readCells(out, {"A1", "B1", "C1", "A2", "D2", "A3", "B3", "E3"}, QStringLiteral("자료"));
        auto cell = [&](const char* reference) { return cells.value(QLatin1String(reference)).toArray(); };
        QCOMPARE(cell("A1").at(0).toString(), QStringLiteral("제목"));
        QVERIFY(cell("A1").at(3).toBool());
        QCOMPARE(cell("B1").at(0).toString(), QStringLiteral("바뀜"));
        // openpyxl returns the formula here and not its stored result, 2, because the script loads
        // the workbook without data_only.
        QCOMPARE(cell("C1").at(0).toString(), QStringLiteral("=LEN(A1)"));
        QCOMPARE(cell("A2").at(0).toString(), QStringLiteral("제목"));
        QCOMPARE(cell("D2").at(0).toDouble(), 0.5);
        // D2 is in a row the template did not have, so its format can come only from the column
        // range D:F.
        QCOMPARE(cell("D2").at(2).toString(), QStringLiteral("0.00%"));
        QCOMPARE(cell("A3").at(0).toDouble(), 5.0);
        // A3 had no cell of its own and takes style 1 from its row.
        QCOMPARE(cell("A3").at(2).toString(), QStringLiteral("0.00"));
        // Clearing removes the value but not the cell's style, so B3 is null and still bold.
        QVERIFY(cell("B3").at(0).isNull());
        QVERIFY(cell("B3").at(3).toBool());
        QCOMPARE(cell("E3").at(2).toString(), QStringLiteral("0.00"));
        QCOMPARE(cells.value("_merged").toArray(), QJsonArray{QStringLiteral("E10:F10")});

        const QString sheetXml = entry(out, "xl/worksheets/sheet1.xml");
        // The template's spans say 1:3, which stopped being true for row 3 once E3, column 5, was
        // added. The attribute is optional, so dropping it is enough.
        QVERIFY(!sheetXml.contains("spans"));
        // The template's range was A1:C3; E3 moves its right edge from column 3 to column 5.
        QVERIFY(sheetXml.contains(R"(<dimension ref="A1:E3"/>)"));
        // Row 2 was set after cells of row 3 but has to be written between rows 1 and 3, since
        // rows are stored in ascending order.
        QVERIFY(sheetXml.indexOf(R"(<row r="1")") < sheetXml.indexOf(R"(<row r="2")"));
        QVERIFY(sheetXml.indexOf(R"(<row r="2")") < sheetXml.indexOf(R"(<row r="3")"));
        // The calculation chain is gone with its registrations; formulas are recalculated.
        QVERIFY(!ZipReader(out).contains("xl/calcChain.xml"));
        QVERIFY(!entry(out, "[Content_Types].xml").contains("calcChain"));
        QVERIFY(!entry(out, "xl/_rels/workbook.xml.rels").contains("calcChain"));
        // Stored results such as the 2 in C1 could be out of date after an edit; this flag tells
        // the spreadsheet program to calculate them anew on opening.
        QVERIFY(entry(out, "xl/workbook.xml").contains(R"(fullCalcOnLoad="1")"));
        // The other sheet is copied as it was.
        QCOMPARE(entry(out, "xl/worksheets/sheet2.xml"), entry(source, "xl/worksheets/sheet2.xml"));
    }

    // The rows cover texts that are easily changed on the way through XML or by guessing a type
    // from their look.
    void textsSurvive_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("leading zeros") << QStringLiteral("0097");
        QTest::newRow("Korean") << QStringLiteral("한글 배합 25-21-150");
        // XML readers may drop blanks at the ends of a text unless the element asks for them to be
        // preserved.
        QTest::newRow("outer blanks") << QStringLiteral("  a b  ");
        QTest::newRow("markup") << QStringLiteral("<c r=\"A1\">&amp;</c>");
        // In spreadsheet strings _x0041_ is the escape for the letter A. Text that merely looks
        // like an escape has to be marked as literal, or a program that decodes it would show "A".
        QTest::newRow("escape look-alike") << QStringLiteral("_x0041_");
        QTest::newRow("lines and tab") << QStringLiteral("첫줄\n둘째\t셋");
        // This character takes two UTF-16 units in a QString but must become a single four-byte
        // sequence in UTF-8.
        QTest::newRow("beyond the basic plane") << QStringLiteral("\U0001F600");
        // Read as a number this would be 100000.
        QTest::newRow("number-like") << QStringLiteral("1e5");
    }
    void textsSurvive() {
        QFETCH(QString, text);
        if (!openpyxlAvailable()) QSKIP("openpyxl is not installed");
        const QString out = path(QStringLiteral("text.xlsx"));
        XlsxWorkbook book(kTemplate);
        book.firstSheet().set(6, 3, text);
        book.saveAs(out);
        const QJsonArray cell = readCells(out, {"C6"}).value("C6").toArray();
        QCOMPARE(cell.at(0).toString(), text);
        QCOMPARE(cell.at(1).toString(), QStringLiteral("s"));
    }

    // XML 1.0 cannot hold U+0001 at all, and a parser turns a bare carriage return into a line
    // feed. Both are therefore written as _x, four hex digits and _, so U+000D becomes _x000D_.
    // The check reads the part directly and needs no outside program.
    void controlCharactersAreEscapedForXml() {
        const QString out = path(QStringLiteral("control.xlsx"));
        XlsxWorkbook book(kTemplate);
        book.firstSheet().set(6, 3, QStringLiteral("a\u0001b\rc"));
        book.saveAs(out);
        QVERIFY(entry(out, "xl/sharedStrings.xml").contains("a_x0001_b_x000D_c"));
    }

    // The rows vary the variant's type as well as its size, since integers, floats and doubles all
    // have to end up as plain numeric cells.
    void numbersStayExact_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("zero") << QVariant(0) << 0.0;
        QTest::newRow("negative fraction") << QVariant(-0.5) << -0.5;
        QTest::newRow("binary fraction") << QVariant(0.1 + 0.2) << 0.1 + 0.2;
        QTest::newRow("small") << QVariant(1e-7) << 1e-7;
        // Still below 2^53, about 9.007e15, so a double holds this integer exactly.
        QTest::newRow("large integer") << QVariant(qint64(123456789012345)) << 123456789012345.0;
        QTest::newRow("float") << QVariant(2.5f) << 2.5;
        // Larger than 2147483647, so a detour through a signed 32-bit int would spoil it.
        QTest::newRow("unsigned") << QVariant(4000000000u) << 4e9;
    }
    void numbersStayExact() {
        QFETCH(QVariant, value);
        QFETCH(double, expected);
        if (!openpyxlAvailable()) QSKIP("openpyxl is not installed");
        const QString out = path(QStringLiteral("number.xlsx"));
        XlsxWorkbook book(kTemplate);
        book.firstSheet().set(6, 7, value);
        book.saveAs(out);
        const QJsonArray cell = readCells(out, {"G6"}).value("G6").toArray();
        QCOMPARE(cell.at(1).toString(), QStringLiteral("n"));
        QCOMPARE(cell.at(0).toDouble(), expected);
    }

    // Covers a boolean, values that have no number form and two kinds of emptiness, all in one
    // row.
    void otherValues() {
        if (!openpyxlAvailable()) QSKIP("openpyxl is not installed");
        const QString out = path(QStringLiteral("other.xlsx"));
        XlsxWorkbook book(kTemplate);
        Worksheet& sheet = book.firstSheet();
        sheet.set(6, 1, true);
        sheet.set(6, 2, std::numeric_limits<double>::quiet_NaN());
        sheet.set(6, 3, std::numeric_limits<double>::infinity());
        sheet.set(6, 4, QString());
        // This variant has the type double but no value. Converting it would give 0.0, so the null
        // must be noticed first or an absent measurement would turn into a zero.
        sheet.set(6, 5, QVariant(QMetaType(QMetaType::Double))); // a database NULL
        book.saveAs(out);
        const QJsonObject cells = readCells(out, {"A6", "B6", "C6", "D6", "E6"});
        QCOMPARE(cells.value("A6").toArray().at(0).toBool(), true);
        QCOMPARE(cells.value("A6").toArray().at(1).toString(), QStringLiteral("b"));
        // No number form: an error value rather than a damaged file.
        QCOMPARE(cells.value("B6").toArray().at(0).toString(), QStringLiteral("#NUM!"));
        // Type "e" marks an error cell; the infinite value is stored as one and not as text.
        QCOMPARE(cells.value("C6").toArray().at(1).toString(), QStringLiteral("e"));
        QVERIFY(cells.value("D6").toArray().at(0).isNull());
        QVERIFY(cells.value("E6").toArray().at(0).isNull());
    }

    // Saves the same book twice over a file that is not a workbook. Afterwards both values must be
    // present, which shows that saving does not use up or reset the edits already made.
    void savingReplacesAWholeFileAndLeavesNoTemporary() {
        const QString out = path(QStringLiteral("DataSet_20240305_143012.Xlsx"));
        QFile stale(out);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("an older file of the same name");
        stale.close();
        XlsxWorkbook book(kTemplate);
        book.firstSheet().set(5, 1, QStringLiteral("새 값"));
        book.saveAs(out);
        book.firstSheet().set(5, 2, QStringLiteral("두 번째 저장"));
        book.saveAs(out);
        // Hidden files are listed too, so a leftover temporary file whose name starts with a dot
        // would also be found.
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(out).fileName()});
        const QString strings = entry(out, "xl/sharedStrings.xml");
        QVERIFY(strings.contains(QStringLiteral("새 값")));
        QVERIFY(strings.contains(QStringLiteral("두 번째 저장")));
    }

    // Reads the sheet's local zip header byte by byte, because a zip library would accept both
    // forms and hide the difference.
    void streamedSheetIsAnOrdinaryZipEntry() {
        // A Zip64 entry where none is needed makes some spreadsheet programs refuse the file.
        const QString out = path(QStringLiteral("plain.xlsx"));
        XlsxWorkbook book(kTemplate);
        for (int row = 5; row < 2000; ++row)
            book.firstSheet().set(row, 7, row * 1.5);
        book.saveAs(out);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QByteArray name = "xl/worksheets/sheet1.xml";
        // The fixed part of a local header is 30 bytes long and the entry's name follows it
        // directly. If the name is not found, indexOf gives -1, header becomes -31 and the next
        // check stops the test.
        const qsizetype header = bytes.indexOf(name) - 30; // the first mention is its local header
        QVERIFY(header >= 0);
        QCOMPARE(bytes.mid(header, 4), QByteArray("PK\x03\x04"));
        // Zip numbers are little-endian, so the bytes 0x14 0x00 give 20. The casts keep a byte
        // above 0x7F from turning negative where char is signed.
        auto u16 = [&](qsizetype at) {
            return static_cast<quint8>(bytes[at]) | static_cast<quint8>(bytes[at + 1]) << 8;
        };
        QCOMPARE(u16(header + 4), 20); // version needed to extract: 2.0, not 4.5
        // Zip64 sizes are stored in the extra field, so a length of zero rules them out.
        QCOMPARE(u16(header + 28), 0); // no extra field
    }

    // Each failure has to arrive as an XlsxError, and most messages must name the file, part,
    // sheet, cell or folder concerned, so that a user can tell what to look at.
    void failuresSayWhat() {
        const QString notZip = path(QStringLiteral("notzip.xlsx"));
        QFile text(notZip);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("plain text, not a workbook");
        text.close();
        const QString noWorkbook = path(QStringLiteral("noworkbook.xlsx"));
        // A valid zip archive, but without any workbook part, unlike the plain text file above.
        writeZip(noWorkbook, {{QStringLiteral("readme.txt"), "x"}});
        auto parts = handMadeWorkbook();
        parts[5].second = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\">"; // cut off
        const QString damagedSheet = path(QStringLiteral("damaged.xlsx"));
        writeZip(damagedSheet, parts);

        // Returns the message of an XlsxError, or "no error", which contains none of the texts
        // searched for below. Other exception types are not caught and would end the test.
        auto failure = [](const std::function<void()>& action) -> QString {
            try {
                action();
            } catch (const XlsxError& e) {
                return e.message();
            }
            return QStringLiteral("no error");
        };
        const QString missing = path(QStringLiteral("missing.xlsx"));
        // The variable name is needed: XlsxWorkbook(missing); as a statement would declare a new
        // variable called missing instead of opening that file.
        QVERIFY(failure([&] { XlsxWorkbook book(missing); }).contains(missing));
        QVERIFY(failure([&] { XlsxWorkbook book(notZip); }).contains(notZip));
        QVERIFY(failure([&] { XlsxWorkbook book(noWorkbook); }).contains(noWorkbook));
        // Construction and firstSheet are in one action, so it does not matter which of them meets
        // the cut-off XML, provided the message names the part.
        QVERIFY(failure([&] { XlsxWorkbook(damagedSheet).firstSheet(); }).contains("sheet1.xml"));
        XlsxWorkbook book(kTemplate);
        QVERIFY(
            failure([&] { book.sheet(QStringLiteral("없는 시트")); }).contains(QStringLiteral("없는 시트")));
        // A QDate is refused, not converted; dates go in as texts like "2024.03.05". Row 5, column
        // 1 must appear in the message as A5.
        QVERIFY(failure([&] { book.firstSheet().set(5, 1, QDate(2024, 3, 5)); }).contains("A5"));
        // Rows and columns count from 1, so row 0 is out of range.
        QVERIFY(failure([&] { book.firstSheet().set(0, 1, 1); }) != QStringLiteral("no error"));
        // The last column of a sheet is XFD, number 16384, so this is the first one beyond it.
        QVERIFY(failure([&] { book.firstSheet().set(1, 16385, 1); }) != QStringLiteral("no error"));
        const QString noFolder = path(QStringLiteral("no/such/folder/out.xlsx"));
        QVERIFY(failure([&] { book.saveAs(noFolder); }).contains(QStringLiteral("no/such/folder")));
    }

    // Lets a second, independent program open the file. CSV holds cells as displayed, so it tests
    // the number format along with the value.
    void libreOfficeReadsTheFile() {
        if (sofficeProgram().isEmpty()) QSKIP("LibreOffice is not installed");
        const QString out = path(QStringLiteral("calc.xlsx"));
        XlsxWorkbook book(kTemplate);
        Worksheet& sheet = book.firstSheet();
        sheet.set(5, 1, QStringLiteral("2024.03.05"));
        sheet.set(5, 2, QStringLiteral("0097"));
        // Stored in escaped form, this must come back as the single control character in the CSV.
        sheet.set(5, 3, QStringLiteral("a\u0001b"));
        sheet.set(5, 5, 4.256);
        book.saveAs(out);
        QString error;
        const QString csv = convertToCsv(out, m_folder->path(), &error);
        QVERIFY2(!csv.isEmpty(), qPrintable(error));
        const QStringList lines = csv.split(u'\n');
        // CSV lines count from 0, so index 2 is sheet row 3 with the headings and index 4 is sheet
        // row 5 with the data; the size check guards both.
        QVERIFY(lines.size() > 4);
        QVERIFY2(lines.at(2).startsWith(QStringLiteral("날짜,시간,차량,배합명")), qPrintable(lines.at(2)));
        // D5 was left empty, hence the two commas in a row. The stored 4.256 appears as 4.26
        // because column E has the format "0.00".
        QVERIFY2(lines.at(4).startsWith(QStringLiteral("2024.03.05,0097,a\u0001b,,4.26,")),
                 qPrintable(lines.at(4)));
    }

private:
    // Builds a name inside the current test's folder without creating anything, so it also serves
    // for files and folders meant to be missing.
    QString path(const QString& name) const { return m_folder->filePath(name); }
    // Held by pointer so that init can replace the folder for each test; empty until init has run.
    std::unique_ptr<QTemporaryDir> m_folder;
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestXlsxWorkbook)
#include "tst_xlsx_workbook.moc"
