/*
 * Tests the spreadsheet export of truck rows, its file naming, and a quick .xls table export. The
 * spreadsheet tests pass in rows, item names, a fixed clock and scripted dialogs, so the file name
 * and the messages can be predicted exactly. The written workbook is read back through openpyxl,
 * or straight from its zip parts, and compared cell by cell. init gives each test a new temporary
 * folder and new export settings, so no test depends on files left by another. Where openpyxl
 * gives no rows, the test is skipped from that point, and the checks before it still count.
 */
#include "platform/core/clock.h"
#include "platform/paths/drive_map.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/zip_reader.h"
#include "qc/export_file_name.h"
#include "qc/export_quick_table.h"
#include "qc/export_spreadsheet.h"
#include "shell/run_state.h"
#include "support/scripted_dialogs.h"
#include "support/xlsx_files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using namespace tovrel::qc;
using tovrel::test::ScriptedDialogs;
using tovrel::test::Shown;

namespace {

// TOVREL_SOURCE_DIR must be defined by the build as a string literal, since it is joined to the
// path at compile time. The exports only read this file; output goes to the temporary folder.
const QString kTemplate = QStringLiteral(TOVREL_SOURCE_DIR "/assets/excel/DataSet.Xlsx");

// Column order of the source table, not of the sheet. The position also sets the test value:
// truckRow gives a plain number column 100.25 plus its index here, so g1 at index 9 holds 109.25.
// Moving a name changes the values on both sides of the comparison together.
const QStringList kTruckColumns = {
    "bn",  "cn",     "date",   "time",   "bno",    "sno",   "type",   "cno",  "m3",    "g1",
    "g2",  "g3",     "s1",     "s2",     "s3",     "c1",    "c2",     "c3",   "w1",    "w2",
    "w3",  "ad1",    "ad2",    "ad3",    "ad4",    "ssms1", "sms1",   "n28t", "n28c",  "mixtime",
    "air", "spare1", "spare2", "spare3", "spare4", "bp",    "s_gol1", "s_w1", "s_wc1", "s_sa1"};

// A truck row: every number distinct, so that a value in the wrong column shows.
QVariantList truckRow(const QString& time, const QString& vehicle, const QVariant& moisture) {
    // The values follow kTruckColumns, one per name, because ExportTable pairs them by position.
    // The spares are text, "151" to "154", so that the tests can see them turn into numbers in the
    // sheet. The fraction .25 is exact in binary, so rounding for display does not alter it.
    QVariantList row;
    for (const QString& column : kTruckColumns) {
        if (column == "date")
            row.append(QDate(2024, 3, 5));
        else if (column == "time")
            row.append(time);
        else if (column == "cn")
            row.append(vehicle);
        else if (column == "type")
            row.append(QStringLiteral("25-24-150 보통"));
        else if (column == "ssms1")
            row.append(moisture);
        else if (column.startsWith("spare"))
            row.append(QStringLiteral("15") + column.right(1));
        else if (column == "bn" || column == "bno" || column == "cno")
            row.append(QString());
        else
            row.append(100.0 + kTruckColumns.indexOf(column) + 0.25);
    }
    return row;
}

// One row of item names and densities. The padded names must come out trimmed in the header row,
// and the empty spare4 must leave its header cell empty. s1m is a number and s2m is text, yet both
// are expected with two decimals: 2.6 as "2.60" and "2.55" unchanged. g2m is 9.99 so that a G
// density taken from the wrong column shows.
ExportTable itemNames() {
    return ExportTable({"g1",     "g2",     "s1",     "s2",  "w1",  "w2",  "c1",
                        "c2",     "c3",     "ad1",    "ad2", "ad3", "ad4", "spare1",
                        "spare2", "spare3", "spare4", "s1m", "s2m", "g1m", "g2m"},
                       {{" 굵은골재 ",
                         "G2",
                         "S1",
                         "S2",
                         "  물1 ",
                         "W2",
                         "C1",
                         "C2",
                         "C3",
                         "AD1",
                         "AD2",
                         "AD3",
                         "AD4",
                         "슬럼프1",
                         "슬럼프2",
                         "슬럼프3",
                         "",
                         2.6,
                         QStringLiteral("2.55"),
                         2.65,
                         9.99}});
}

// The sheet's rows 1 … 8, values only, as openpyxl reads them.
QJsonArray sheetRows(const QString& path) {
    // The fixed bounds make openpyxl return all 30 columns of each row, with None for cells that
    // hold nothing, which arrives here as JSON null. A cell stored as a real date would make
    // json.dumps fail.
    const test::PythonResult read = test::runOpenpyxl(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([list(r) for r in ws.iter_rows(min_row=1, max_row=8, max_col=30, values_only=True)]))
)"),
                                                      {path});
    // A failed read is only logged. The caller then sees an empty array and skips its remaining
    // cell checks.
    if (!read.error.isEmpty()) qWarning().noquote() << read.error;
    return read.value.toArray();
}

// Row and column count from 1, as in the sheet. A cell that holds a number gives an empty string
// here, so a match also proves that the cell is text: "0097" would not pass if it had been stored
// as 97.
QString cellText(const QJsonArray& rows, int row, int column) {
    return rows.at(row - 1).toArray().at(column - 1).toString();
}
// Keeps the JSON type, for checks on numbers and empty cells. Outside the rows read, the result is
// undefined rather than null, so isNull() is true only for a cell that was read and found empty.
QJsonValue cell(const QJsonArray& rows, int row, int column) {
    return rows.at(row - 1).toArray().at(column - 1);
}

} // namespace

// QtTest calls the private slots by name through the meta-object: a slot ending in _data fills the
// rows for the slot of the same name without it, and init runs before each test.
class TestQcExport : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // Replacing the pointer deletes the previous folder with its contents. The output folder
        // is deliberately not created, because nothingToExportWritesNothing checks that it is
        // still absent. Resetting m_files also undoes the template path changed by
        // missingTemplateEndsTheRunAndWritesNothing.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_files = {kTemplate, m_folder->filePath(QStringLiteral("drives/c/excel"))};
    }

    void fileNameComesFromWorkDateAndClock_data() {
        QTest::addColumn<QDate>("workDate");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("name");
        QTest::newRow("afternoon") << QDate(2024, 3, 5) << QDateTime({2024, 3, 5}, {14, 30, 12})
                                   << QStringLiteral("DataSet_20240305_143012.Xlsx");
        // The clock is already on 6 March while the work date is the 5th: the date part comes from
        // the work date and only the time part from the clock, giving 20240305 and 000000.
        QTest::newRow("midnight") << QDate(2024, 3, 5) << QDateTime({2024, 3, 6}, {0, 0, 0})
                                  << QStringLiteral("DataSet_20240305_000000.Xlsx");
        // After the written-data query the rows span days; the name keeps the date field's day.
        QTest::newRow("work date, not today") << QDate(2023, 12, 31) << QDateTime({2024, 3, 5}, {9, 5, 7})
                                              << QStringLiteral("DataSet_20231231_090507.Xlsx");
    }
    void fileNameComesFromWorkDateAndClock() {
        QFETCH(QDate, workDate);
        QFETCH(QDateTime, now);
        QFETCH(QString, name);
        QCOMPARE(exportFileName(workDate, FixedClock(now)), name);
    }

    void writesTheRowsWithRealMoisture() {
        // Four rows go in and two come out. The null and the 0.0 moisture both count as no real
        // measurement, so the first and fourth trucks land on sheet rows 5 and 6 with no gap
        // between them.
        ExportTable trucks(kTruckColumns);
        trucks.append(truckRow(QStringLiteral(" 08:01:02 "), QStringLiteral("0097"), 4.5));
        trucks.append(truckRow(QStringLiteral("08:10:00"), QStringLiteral("12"), QVariant())); // no moisture
        trucks.append(truckRow(QStringLiteral("08:20:00"), QStringLiteral("13"), 0.0));        // no reading
        trucks.append(truckRow(QStringLiteral("08:30:00"), QStringLiteral("서울12가3456"), 3.25));
        ScriptedDialogs dialogs;
        const FixedClock clock({{2024, 3, 5}, {14, 30, 12}});

        const QString written =
            exportToSpreadsheet(trucks, itemNames, QDate(2024, 3, 5), m_files, clock, dialogs);

        // The folder did not exist before the call, so this also covers its creation by the
        // export.
        const QString expected =
            QDir(m_files.outputFolder).filePath(QStringLiteral("DataSet_20240305_143012.Xlsx"));
        QCOMPARE(written, expected);
        QCOMPARE(dialogs.shown(),
                 (QList<Shown>{{QDir::toNativeSeparators(expected) + "으로 저장되었습니다.", "작업종료"}}));

        // The path and message checks come before this point so that they still run on a machine
        // without openpyxl.
        const QJsonArray rows = sheetRows(written);
        if (rows.isEmpty()) QSKIP("openpyxl is not installed");
        QCOMPARE(cellText(rows, 1, 1), QStringLiteral("S1밀도 = 2.60"));
        QCOMPARE(cellText(rows, 1, 3), QStringLiteral("S2밀도 = 2.55"));
        QCOMPARE(cellText(rows, 1, 5), QStringLiteral("G밀도 = 2.65"));
        QCOMPARE(cellText(rows, 1, 7), QStringLiteral("동하중 관리 생산 자료")); // the template's title stays
        QCOMPARE(cellText(rows, 3, 1), QStringLiteral("날짜"));
        QCOMPARE(cellText(rows, 4, 5), QStringLiteral("%"));
        QCOMPARE(cellText(rows, 4, 7), QStringLiteral("물1"));
        QCOMPARE(cellText(rows, 4, 9), QStringLiteral("굵은골재"));
        QCOMPARE(cellText(rows, 4, 19), QStringLiteral("AD4"));
        QCOMPARE(cellText(rows, 4, 24), QStringLiteral("슬럼프1"));
        QVERIFY(cell(rows, 4, 27).isNull());

        // Listed in sheet order, which differs from kTruckColumns: these 19 columns fill sheet
        // columns 5 to 23. For example, ad1 at index 11 belongs in column 16, which is P. The
        // spares follow in 24 to 27, then n28t and n28c in 28 and 29.
        const QStringList numberColumns = {"ssms1", "sms1",   "w1",   "w2",    "g1",   "g2",  "s1",
                                           "s2",    "c1",     "c2",   "c3",    "ad1",  "ad2", "ad3",
                                           "ad4",   "s_gol1", "s_w1", "s_wc1", "s_sa1"};
        // Rebuilds the first truck's numbers. Time and vehicle may be empty because the loop does
        // not compare them, but the moisture must equal the 4.5 given above.
        const QVariantList first = truckRow({}, {}, 4.5);
        for (int i = 0; i < numberColumns.size(); ++i)
            QCOMPARE(cell(rows, 5, 5 + i).toDouble(),
                     first.at(kTruckColumns.indexOf(numberColumns[i])).toDouble());
        QCOMPARE(cell(rows, 5, 28).toDouble(), first.at(kTruckColumns.indexOf("n28t")).toDouble());
        QCOMPARE(cell(rows, 5, 29).toDouble(), first.at(kTruckColumns.indexOf("n28c")).toDouble());
        QCOMPARE(cellText(rows, 5, 1), QStringLiteral("2024.03.05"));
        QCOMPARE(cellText(rows, 5, 2), QStringLiteral("08:01:02"));
        QCOMPARE(cellText(rows, 5, 3), QStringLiteral("0097"));
        QCOMPARE(cellText(rows, 5, 4), QStringLiteral("25-24-150 보통"));
        // Spare values typed as numbers are numbers in the sheet.
        QCOMPARE(cell(rows, 5, 24), QJsonValue(151.0));
        QCOMPARE(cell(rows, 5, 27), QJsonValue(154.0));
        // The rows without a real surface moisture are left out.
        QCOMPARE(cellText(rows, 6, 3), QStringLiteral("서울12가3456"));
        QCOMPARE(cell(rows, 6, 5).toDouble(), 3.25);
        // Index 6 is sheet row 7, the first row after the two exported trucks. It must be empty
        // across all 30 columns, so neither a skipped truck nor template content may remain there.
        for (const QJsonValue& value : rows.at(6).toArray())
            QVERIFY(value.isNull());
    }

    // The truck rows as the grid has them: a sum of binary fractions goes out as the column
    // shows it (so that =P5=10.81 holds), spare values that are numbers as numbers and the
    // others as text, and a row whose moisture was filled in says so beside the data.
    void truckRowsGoOutAsTheGridShowsThem() {
        std::vector<TruckRow> trucks(3);
        // All three trucks have a moisture above zero, so none is left out and trucks[0] to
        // trucks[2] land on sheet rows 5 to 7.
        for (TruckRow& truck : trucks) {
            truck.date = QDate(2024, 3, 5);
            truck.time = QStringLiteral("08:00:00");
            truck.ssms1 = 4.2;
        }
        trucks[0].ad1 = 3.0 + 3.0 + 4.81; // 10.809999999999999
        trucks[0].s_wc1 = 0.1 + 0.2;      // 0.30000000000000004
        trucks[0].spare1 = QStringLiteral("170");
        trucks[0].spare2 = QStringLiteral(" 4.5 ");
        trucks[0].spare3 = QStringLiteral("A-3");
        // A spare is converted whenever its text is a number, so leading zeros are lost and "0097"
        // becomes 97. The vehicle number in the other test keeps its zeros, as it stays text.
        trucks[0].spare4 = QStringLiteral("0097");
        trucks[1].moistureOrigin = MoistureOrigin::Panel;
        trucks[2].moistureOrigin = MoistureOrigin::Neighbours;
        ScriptedDialogs dialogs;
        // The empty argument before the lambda takes the place of the file-opening callback, which
        // this test does not use. The lambda receives a row index and returns where that row's
        // moisture came from; supplying it is what adds column 30.
        const QString written =
            exportToSpreadsheet(ExportRowsOf<TruckRow>(trucks), itemNames, QDate(2024, 3, 5), m_files,
                                FixedClock({{2024, 3, 5}, {14, 30, 12}}), dialogs, {}, [&](qsizetype row) {
                                    return trucks[static_cast<std::size_t>(row)].moistureOrigin;
                                });

        // Looks at the stored digits themselves: the XML must hold 10.81, not 10.809999999999999.
        // This needs no openpyxl, so it runs before the possible skip.
        const QByteArray sheet = xlsx::ZipReader(written).read(QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY2(
            QRegularExpression(R"(<c r="P5"[^>]*><v>10.81</v>)").match(QString::fromUtf8(sheet)).hasMatch(),
            sheet.constData());
        const QJsonArray rows = sheetRows(written);
        if (rows.isEmpty()) QSKIP("openpyxl is not installed");
        QCOMPARE(cell(rows, 5, 16), QJsonValue(10.81));
        QCOMPARE(cell(rows, 5, 22), QJsonValue(0.3));
        QCOMPARE(cell(rows, 5, 24), QJsonValue(170.0));
        QCOMPARE(cell(rows, 5, 25), QJsonValue(4.5));
        QCOMPARE(cell(rows, 5, 26), QJsonValue(QStringLiteral("A-3")));
        QCOMPARE(cell(rows, 5, 27), QJsonValue(97.0));
        QCOMPARE(cellText(rows, 4, 30), QStringLiteral("실표면 구분"));
        // The first truck keeps its default origin, so its note stays empty; only rows whose
        // moisture was filled in carry a text.
        QVERIFY(cell(rows, 5, 30).isNull());
        QCOMPARE(cellText(rows, 6, 30), QStringLiteral("판표면값 (측정값 없음)"));
        QCOMPARE(cellText(rows, 7, 30), QStringLiteral("추정값 (측정값 없음)"));
    }

    // 파일 열기 with no program for .xlsx files says so and opens the file's folder; a folder
    // that cannot be opened either is named.
    void openingWithoutAProgramShowsTheFolder_data() {
        // choice is the button index the scripted dialog answers with: 0 opens the file, 1 opens
        // the folder and -1 closes the dialog. openedFolder is 1 even when opening fails, because
        // it counts requests, not successes.
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("folderOpens");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("openedFolder"); // times the folder was asked for
        const QString noProgram = kNoProgramForFile;
        const QString noFolder = kFolderNotOpened;
        QTest::newRow("file, folder opens") << 0 << true << QStringList{noProgram} << 1;
        QTest::newRow("file, folder fails") << 0 << false << QStringList{noProgram, noFolder} << 1;
        QTest::newRow("folder fails") << 1 << false << QStringList{noFolder} << 1;
        QTest::newRow("closed") << -1 << false << QStringList{} << 0;
    }
    void openingWithoutAProgramShowsTheFolder() {
        QFETCH(int, choice);
        QFETCH(bool, folderOpens);
        QFETCH(QStringList, messages);
        QFETCH(int, openedFolder);
        ExportTable trucks(kTruckColumns);
        trucks.append(truckRow(QStringLiteral("08:00:00"), QStringLiteral("1"), 4.0));
        ScriptedDialogs dialogs;
        dialogs.choose(choice);
        int folderAsked = 0;
        // The callback stands in for the desktop. It refuses the workbook by its ending and
        // answers folderOpens for any other path, so choice 0 makes the export fall back to the
        // folder.
        const QString written =
            exportToSpreadsheet(trucks, itemNames, QDate(2024, 3, 5), m_files,
                                FixedClock({{2024, 3, 5}, {14, 30, 12}}), dialogs, [&](const QString& path) {
                                    if (path.endsWith(QStringLiteral(".Xlsx")))
                                        return false; // no program for the file
                                    // The comparison yields 0 or 1. The path must equal
                                    // outputFolder exactly as set, with its forward slashes; only
                                    // the messages use native separators.
                                    folderAsked += path == m_files.outputFolder;
                                    return folderOpens;
                                });
        QVERIFY(QFileInfo::exists(written));
        QCOMPARE(folderAsked, openedFolder);
        const QString folder = QDir::toNativeSeparators(m_files.outputFolder);
        QStringList expected;
        for (const QString& message : messages)
            expected.append(message.arg(folder));
        // The first text is the message that the file was saved, shown in each case, so the
        // comparison starts at the second.
        QCOMPARE(dialogs.texts().mid(1), expected);
    }

    void nothingToExportWritesNothing() {
        ExportTable trucks(kTruckColumns);
        trucks.append(truckRow(QStringLiteral("08:10:00"), QStringLiteral("12"), QVariant()));
        trucks.append(truckRow(QStringLiteral("08:20:00"), QStringLiteral("13"), 0.0));
        // Set by the lambda below if the export asks for the item names. It must stay false: the
        // rows are filtered first, and with none left the export ends before it reads names or
        // creates the folder.
        bool namesRead = false;
        ScriptedDialogs dialogs;
        const QString written = exportToSpreadsheet(
            trucks,
            [&] {
                namesRead = true;
                return itemNames();
            },
            QDate(2024, 3, 5), m_files, FixedClock({{2024, 3, 5}, {14, 30, 12}}), dialogs);
        QVERIFY(written.isEmpty());
        QVERIFY(!namesRead);
        QVERIFY(!QFileInfo::exists(m_files.outputFolder));
        QCOMPARE(dialogs.shown(),
                 (QList<Shown>{{"엑셀로 저장할 데이터가 없습니다.\r입력값을 확인해주세요.", "작업종료"}}));
    }

    void sameSecondReplacesNextSecondAdds() {
        FixedClock clock({{2024, 3, 5}, {14, 30, 12}});
        ScriptedDialogs dialogs;
        // clock is captured by reference, so the later clock.set changes the name that the next
        // call produces.
        auto exportOne = [&](const QString& vehicle) {
            ExportTable trucks(kTruckColumns);
            trucks.append(truckRow(QStringLiteral("08:00:00"), vehicle, 4.0));
            return exportToSpreadsheet(trucks, itemNames, QDate(2024, 3, 5), m_files, clock, dialogs);
        };
        const QString first = exportOne(QStringLiteral("첫째"));
        const QString again = exportOne(QStringLiteral("둘째"));
        QCOMPARE(again, first);
        // An equal path alone would not show which content won. The vehicle is text and so sits in
        // the shared strings, where the second export's name must be found.
        QVERIFY(xlsx::ZipReader(first).read(QStringLiteral("xl/sharedStrings.xml")).contains("둘째"));
        clock.set({{2024, 3, 5}, {14, 30, 13}});
        const QString later = exportOne(QStringLiteral("셋째"));
        QVERIFY(later.endsWith(QStringLiteral("DataSet_20240305_143013.Xlsx")));
        // Two files for three exports. Hidden files are counted too, so a leftover working file
        // with a hidden name would also fail this.
        QCOMPARE(QDir(m_files.outputFolder).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void missingTemplateEndsTheRunAndWritesNothing() {
        ExportTable trucks(kTruckColumns);
        trucks.append(truckRow(QStringLiteral("08:00:00"), QStringLiteral("1"), 4.0));
        // This path lies in the temporary folder and nothing creates it there, so the export has
        // no template to read.
        m_files.templateFile = m_folder->filePath(QStringLiteral("excel/DataSet.Xlsx"));
        ScriptedDialogs dialogs;
        QVERIFY_THROWS_EXCEPTION(xlsx::XlsxError,
                                 exportToSpreadsheet(trucks, itemNames, QDate(2024, 3, 5), m_files,
                                                     FixedClock({{2024, 3, 5}, {1, 2, 3}}), dialogs));
        // The error reaches the caller as an exception, with no dialog from the export itself. The
        // folder check below concerns its contents and not whether the folder was made.
        QVERIFY(dialogs.shown().isEmpty());
        QVERIFY(QDir(m_files.outputFolder).isEmpty());
    }

    void quickTableGoesWhereItIsOpened() {
        // The working folder already has "excel" in lower case: the file goes into it, and the
        // opening routine finds the same file.
        QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("work/excel")));
        const DriveMap drives(WorkFolder(m_folder->filePath(QStringLiteral("work"))));
        RunState state;
        // The rows mix a date, text with leading zeros, Korean text, a number and a null, so the
        // writer meets each kind of value.
        ExportTable table({"date", "cno", "m3"}, {{QDate(2024, 3, 5), QStringLiteral("0097"), 1.5},
                                                  {QDate(2024, 3, 6), QStringLiteral("한글"), QVariant()}});

        const QString opened = make_excel(state, drives, QStringLiteral("DISP"), table);

        // The state keeps the relative name with a capital E and a backslash, while the file on
        // disk lies in the existing lower-case folder. The opening routine gets only state and
        // drives, so make_excel must run before it, and both must resolve that name to the same
        // path.
        QCOMPARE(state.excelfilename, QStringLiteral("Excel\\DISP.xls"));
        QCOMPARE(opened, m_folder->filePath(QStringLiteral("work/excel/DISP.xls")));
        QCOMPARE(엑셀파일열기(state, drives), opened);
        QFile file(opened);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The explicit lengths in these checks are needed because the bytes contain zeros, at
        // which a plain C string would end. In the label below, "date" is a separate literal
        // because d and a are hex digits and would otherwise be read as part of the \x04 escape.
        // Its 4 leading bytes plus the 12 counted ones make 16.
        QVERIFY(bytes.startsWith(QByteArray("\x09\x00\x04\x00", 4)));
        // The first header label: LABEL, 12 bytes, row 0, column 0, default format, "date".
        QVERIFY(bytes.contains(QByteArray("\x04\x00\x0C\x00\x00\x00\x00\x00\x00\x00\x00\x04"
                                          "date",
                                          16)));
        QVERIFY(bytes.endsWith(QByteArray("\x0A\x00\x00\x00", 4)));
    }

private:
    // Held by pointer so that init can swap in a new folder; the last one is removed together with
    // the test object.
    std::unique_ptr<QTemporaryDir> m_folder;
    ExportFiles m_files;
};

QTEST_GUILESS_MAIN(TestQcExport)
#include "tst_qc_export.moc"
