// The spreadsheet export (the 엑셀 path without the screen) of 150 truck rows and of 100,000:
// the selection table, then the rows with a real surface moisture into a copy of the
// template. The rows are the query day's trucks, repeated up to the count. Floor: the same
// selection table written the plain way, then libxlsxwriter writing the same cells into a
// new workbook, its deflate level held at the product's (libxlsxwriter always asks
// minizip for the default level; the call is caught on its way to minizip).
//   bench_export --workdir DIR --rows N [--runs N]
#include "common/measure.h"
#include "common/plain_table.h"
#include "common/plant_days.h"
#include "common/qc_fixture.h"
#include "platform/db/statement.h"
#include "platform/text/date_text.h"
#include "qc/export_file_name.h"
#include "qc/export_spreadsheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <dlfcn.h>

#include <cstdio>
#include <exception>
#include <stdexcept>

using namespace tovrel;
using namespace tovrel::bench;

// The deflate level the product packs a workbook's parts at (platform/xlsx).
constexpr int kProductDeflateLevel = 1;
// The level libxlsxwriter last asked for (-2 before its first part).
int g_askedLevel = -2;

// minizip's call that opens a part of the package, as libxlsxwriter makes it (the types
// as the library's header declares them); the level goes through as the product's.
extern "C" int zipOpenNewFileInZip4_64(void* file, const char* filename, const void* zipfi,
                                       const void* extrafield_local, unsigned size_extrafield_local,
                                       const void* extrafield_global, unsigned size_extrafield_global,
                                       const char* comment, int method, int level, int raw, int windowBits,
                                       int memLevel, int strategy, const char* password,
                                       unsigned long crcForCrypting, unsigned long versionMadeBy,
                                       unsigned long flagBase, int zip64) {
    using Open =
        int (*)(void*, const char*, const void*, const void*, unsigned, const void*, unsigned, const char*,
                int, int, int, int, int, int, const char*, unsigned long, unsigned long, unsigned long, int);
    static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "zipOpenNewFileInZip4_64"));
    g_askedLevel = level;
    return real(file, filename, zipfi, extrafield_local, size_extrafield_local, extrafield_global,
                size_extrafield_global, comment, method, kProductDeflateLevel, raw, windowBits, memLevel,
                strategy, password, crcForCrypting, versionMadeBy, flagBase, zip64);
}

namespace {

// Runs the day query and repeats its usable trucks until there are count rows. The rows are
// copied, so the caller may replace the session's rows afterwards.
std::vector<qc::TruckRow> exportedTrucks(QcFixture& fixture, std::size_t count) {
    if (!fixture.session().조회(kQueryDay, fixture.status()))
        throw std::runtime_error("the day query failed");
    std::vector<qc::TruckRow> day;
    // The export keeps the rows with a real surface moisture, so trucks whose value is missing,
    // zero or negative are left out here; otherwise fewer than count rows would reach the sheet.
    for (const qc::TruckRow& row : fixture.session().rows())
        if (row.ssms1 && *row.ssms1 > 0) day.push_back(row);
    // An empty day would also make the modulo below divide by zero.
    if (day.empty()) throw std::runtime_error("the query day has no truck with a real surface moisture");
    std::vector<qc::TruckRow> rows;
    // Cycles through the day: with 3 trucks and a count of 5 the indexes are 0, 1, 2, 0, 1. A
    // count below the day's size takes just the first ones.
    while (rows.size() < count)
        rows.push_back(day[rows.size() % day.size()]);
    return rows;
}

// A cell of the baseline: a number or a text.
struct Cell {
    // Decides which of the two values below is written; the other keeps its default.
    bool isText = false;
    double number = 0;
    std::string text;
};

// A missing value becomes 0, so the baseline writes a number there and not a blank cell.
Cell number(const std::optional<double>& value) {
    return {false, value.value_or(0), {}};
}
// toStdString gives UTF-8, the encoding libxlsxwriter expects.
Cell text(const QString& value) {
    return {true, 0, value.toStdString()};
}

// The data cells of one truck row, in the export's column order.
std::vector<Cell> rowCells(const qc::TruckRow& r) {
    // The position in this list is the column in the sheet: the four texts take 0 to 3, w1 lands
    // in 6, spare1 in 23 and n28c in 28. The headings in writeWithLibxlsxwriter count on these
    // places, so a cell inserted here shifts them.
    return {text(dateText(r.date)),
            text(QString(r.time).remove(u' ')),
            text(r.cn),
            text(r.type),
            number(r.ssms1),
            number(r.sms1),
            number(r.w1),
            number(r.w2),
            number(r.g1),
            number(r.g2),
            number(r.s1),
            number(r.s2),
            number(r.c1),
            number(r.c2),
            number(r.c3),
            number(r.ad1),
            number(r.ad2),
            number(r.ad3),
            number(r.ad4),
            number(r.s_gol1),
            number(r.s_w1),
            number(r.s_wc1),
            number(r.s_sa1),
            text(r.spare1),
            text(r.spare2),
            text(r.spare3),
            text(r.spare4),
            number(r.n28t),
            number(r.n28c)};
}

// Lays the sheet out as densities in row 0, item names in row 3 and data from row 4 on, with rows
// and columns counted from 0. No cell gets a format.
void writeWithLibxlsxwriter(const std::string& path, const std::vector<std::vector<Cell>>& rows,
                            const qc::ItemNames& names) {
    lxw_workbook* workbook = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    // Two fixed decimals: a density of 2.6 behind the first label reads "S1밀도 =2.60".
    const auto density = [](const char* label, double value) {
        return (QString::fromUtf8(label) + QString::number(value, 'f', 2)).toStdString();
    };
    worksheet_write_string(sheet, 0, 0, density("S1밀도 =", names.densities.s1m).c_str(), nullptr);
    worksheet_write_string(sheet, 0, 2, density("S2밀도 =", names.densities.s2m).c_str(), nullptr);
    worksheet_write_string(sheet, 0, 4, density("G밀도 =", names.densities.g1m).c_str(), nullptr);
    // The thirteen names fill columns 6 to 18, in the same order as w1 to ad4 in rowCells.
    lxw_col_t column = 6;
    // The name is copied before its spaces are removed, since remove changes the string in place
    // and names is const.
    for (const QString* name : {&names.w1, &names.w2, &names.g1, &names.g2, &names.s1, &names.s2, &names.c1,
                                &names.c2, &names.c3, &names.ad1, &names.ad2, &names.ad3, &names.ad4})
        worksheet_write_string(sheet, 3, column++, QString(*name).remove(u' ').toUtf8().constData(), nullptr);
    // Skips columns 19 to 22, which hold s_gol1 to s_sa1 and get no heading here; the spare names
    // start above their data.
    column = 23;
    for (const QString* name : {&names.spare1, &names.spare2, &names.spare3, &names.spare4})
        worksheet_write_string(sheet, 3, column++, QString(*name).remove(u' ').toUtf8().constData(), nullptr);
    lxw_row_t row = 4;
    for (const std::vector<Cell>& cells : rows) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            if (cells[c].isText)
                worksheet_write_string(sheet, row, col, cells[c].text.c_str(), nullptr);
            else
                worksheet_write_number(sheet, row, col, cells[c].number, nullptr);
        }
        ++row;
    }
    // The file is written by the close, which also frees the workbook, so an unwritable path comes
    // to light here.
    if (workbook_close(workbook) != LXW_NO_ERROR)
        throw failure(QStringLiteral("libxlsxwriter could not write"), QString::fromStdString(path));
}

void run(const QStringList& args) {
    const int runs = runsOption(args);
    const auto count =
        static_cast<std::size_t>(option(args, QStringLiteral("--rows"), QStringLiteral("150")).toLong());
    const QString benchmark = QStringLiteral("export_%1").arg(count);
    QcFixture fixture(option(args, QStringLiteral("--workdir")));
    qc::QcSession& session = fixture.session();
    const std::vector<qc::TruckRow> trucks = exportedTrucks(fixture, count);
    session.setRows(trucks);

    QString written;
    const auto product = [&] {
        written = session.인쇄();
        fixture.expectOneMessageEndingWith("인쇄", qc::kExportSaved);
        if (written.isEmpty()) throw std::runtime_error("the export wrote no file");
    };
    const db::Connection qcConnection = fixture.qc();
    const qc::ExportFiles files{fixture.drives().local(qc::kExportTemplate),
                                fixture.drives().local(qc::kExportFolder)};
    QuietDialogs partDialogs;
    const auto xlsxPart = [&] {
        const qc::ItemNamesReader readItemNames = [qcConnection] {
            QSqlQuery query = db::execute(qcConnection, QStringLiteral("select * from headers"));
            return qc::ExportTable::fromQuery(query);
        };
        qc::exportToSpreadsheet(qc::ExportRowsOf<qc::TruckRow>(trucks), readItemNames, kQueryDay, files,
                                fixture.clock(), partDialogs);
    };

    std::vector<std::vector<Cell>> cells;
    for (const qc::TruckRow& truck : trucks)
        cells.push_back(rowCells(truck));
    QTemporaryDir scratch;
    const std::string baselinePath =
        QDir(scratch.path()).filePath(QStringLiteral("baseline.xlsx")).toStdString();
    const std::string selectionPath =
        QDir(QFileInfo(fixture.workTables().path(QStringLiteral("saveValues"))).absolutePath())
            .filePath(QStringLiteral("floor-saveValues.dbf"))
            .toStdString();
    // The selection table from the rows as plain values, made before the clock runs.
    const std::vector<std::vector<PlainParameter>> selected = plainFieldValues(trucks);
    PlainTable selection(qc::TruckRow::fields());
    const auto baseline = [&] {
        selection.writeRecords(selected, selectionPath);
        writeWithLibxlsxwriter(baselinePath, cells, session.itemNames());
    };

    const std::vector<Figures> figures = timeInTurn(runs, {product, xlsxPart, baseline});
    report(benchmark, QStringLiteral("product"), figures[0]);
    report(benchmark, QStringLiteral("part:xlsx"), figures[1]);
    report(benchmark, QStringLiteral("baseline:table+libxlsxwriter"), figures[2]);
    if (g_askedLevel == -2) throw failure(QStringLiteral("libxlsxwriter's parts did not pass the level"));
    // Both wrote the rows: the workbooks' sizes (packed at the same level) and the tables'.
    const qint64 productSize = QFileInfo(written).size();
    const qint64 floorSize = QFileInfo(QString::fromStdString(baselinePath)).size();
    expectAtLeast(QStringLiteral("the product's workbook: bytes"), productSize,
                  static_cast<long long>(count) * 20);
    expectAtLeast(QStringLiteral("the floor's workbook: bytes"), floorSize,
                  static_cast<long long>(count) * 20);
    expectCount(QStringLiteral("the floor's selection table: bytes"),
                QFileInfo(QString::fromStdString(selectionPath)).size(),
                QFileInfo(fixture.workTables().path(QStringLiteral("saveValues"))).size());
    report(benchmark, QStringLiteral("size:workbook"), {productSize / 1024.0, productSize / 1024.0},
           QStringLiteral("KiB"));
    report(benchmark, QStringLiteral("baseline:size:workbook"), {floorSize / 1024.0, floorSize / 1024.0},
           QStringLiteral("KiB"));
    note(QStringLiteral("%1: %2 rows into %3 (%4 KiB; libxlsxwriter's %5 KiB at the same deflate level %6)")
             .arg(benchmark)
             .arg(trucks.size())
             .arg(QFileInfo(written).fileName())
             .arg(productSize / 1024)
             .arg(floorSize / 1024)
             .arg(kProductDeflateLevel));
}

} // namespace

int main(int argc, char* argv[]) {
    return benchMain(argc, argv, "bench_export", run);
}
