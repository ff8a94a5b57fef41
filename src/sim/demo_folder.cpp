/*
 * Builds a demo working folder in one pass: it checks the options, makes the folders, fills four
 * SQLite databases day by day and then writes the station's files. Each day is simulated once per
 * unit, and that one result feeds the batch records, the panel tables, the optional written copy
 * and the day captures, so they agree. Folders come first because the databases are opened inside
 * them.
 */
#include "sim/demo_folder.h"

#include "platform/report/shipped_layouts.h"
#include "shell/schema.h"
#include "sim/batch_records.h"
#include "sim/panel_capture.h"
#include "sim/panel_days.h"
#include "sim/plant_tables.h"
#include "sim/sqlite_file.h"
#include "sim/station_files.h"
#include "sim/station_local_tables.h"
#include "sim/written_copy.h"

#include "listings/listing_report.h"
#include "listings/totals_job.h"
#include "platform/localtable/table.h"
#include "platform/paths/drive_map.h"
#include "printpipe/day_capture.h"
#include "printpipe/totals_tables.h"
#include "shell/plant_folders.h"

#include <QDir>
#include <QFile>
#include <map>

#include <stdexcept>

namespace tovrel::sim {

namespace {

const QStringList kFolders{"data",         "pdata", "pdata1", "excel",          "sdbf",  "super1",
                           "super1/print", "mdbf",  "mdbf1",  "drives/c/excel", "update"};

[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// A missing folder is accepted as well as an empty one. Nothing is removed after a later failure,
// so a second try in the same folder is refused until it is emptied.
void makeFolders(const QString& workdir) {
    const QDir dir(workdir);
    if (dir.exists() && !dir.isEmpty())
        fail(QStringLiteral("the folder %1 is not empty; a demo folder is made in a new or empty folder")
                 .arg(workdir));
    for (const QString& folder : kFolders)
        if (!dir.mkpath(folder)) fail(QStringLiteral("cannot make the folder %1").arg(dir.filePath(folder)));
}

// The entered values of a day's written rows depend only on the seed, the day and the unit.
std::uint64_t writtenSeed(std::uint64_t seed, const QDate& day, int unit) {
    // Unit is 1 or 2 and each day adds 2, so no two pairs of day and unit share a value under one
    // seed: day number J adds 2J + 1 and 2J + 2, the next day 2J + 3 and 2J + 4.
    return seed * 1000003u + static_cast<std::uint64_t>(day.toJulianDay()) * 2u +
           static_cast<std::uint64_t>(unit);
}

// The day capture files of every demo day with the totals screen's work tables beside them,
// and the day and month sums of the listings.
void writeSuperPrintFiles(const QString& workdir, const std::map<QDate, std::vector<SimBatch>>& days) {
    RunState state;
    state.config.def_dir = kDemoInstallFolder;
    state.config.bpan = kDemoPanelDigit;
    const WorkFolder work(workdir);
    const QString folder = DriveMap(work).local(superPrintDataFolder(state));
    listings::createTotalsWorkTables(folder);
    for (const auto& [day, batches] : days) {
        QFile file(QDir(folder).filePath(printpipe::dayCaptureFileName(day)));
        const QByteArray text = dayCaptureText(day, batches);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            fail(QStringLiteral("cannot write %1").arg(file.fileName()));
    }
    localtable::writeTable(work.path(QStringLiteral("sdbf/MONHAB.DBF")),
                           localtable::TableData(listings::monhabFields()));
    printpipe::resetDayTotals(work);
}

} // namespace

DemoOptions largePlantOptions(const QString& workdir, const QDate& today) {
    DemoOptions options;
    options.workdir = workdir;
    options.today = today;
    // Five years holding two leap days give 1827 days. As today counts as one of them, production
    // starts the day after the same date five years back. An invalid date gives 0, which
    // makeDemoFolder refuses.
    options.days = static_cast<int>(today.addYears(-5).daysTo(today));
    options.production = {420, 460};
    options.writtenCopy = true;
    return options;
}

void makeDemoFolder(const DemoOptions& options) {
    if (options.workdir.isEmpty()) fail(QStringLiteral("no folder given for the demo"));
    if (options.days < 1) fail(QStringLiteral("the demo needs at least one day of production"));
    if (options.production.minBatchesPerDay < 1 ||
        options.production.maxBatchesPerDay < options.production.minBatchesPerDay)
        fail(QStringLiteral("the batches per day must be a range of at least one batch"));
    // Settled once, so that a run past midnight still uses one day for databases and files alike.
    const QDate today = options.today.isValid() ? options.today : QDate::currentDate();
    makeFolders(options.workdir);
    const QDir data(QDir(options.workdir).filePath(QStringLiteral("data")));

    SqliteFile qc(data.filePath(QStringLiteral("qc.sqlite")));
    SqliteFile silo(data.filePath(QStringLiteral("silo.sqlite")));
    SqliteFile panel1(data.filePath(QStringLiteral("panel1.sqlite")));
    SqliteFile panel2(data.filePath(QStringLiteral("panel2.sqlite")));
    SqliteFile* const panels[] = {&panel1, &panel2};

    qc.exec(schemaStatements(db::Dialect::Sqlite, SchemaPart::Qc));
    silo.exec(schemaStatements(db::Dialect::Sqlite, SchemaPart::Silo));
    qc.begin();
    silo.begin();
    panel1.begin();
    panel2.begin();
    writePlantTables(qc);
    std::map<QDate, std::vector<SimBatch>> printedDays; // unit 1's, whose printer output is captured
    {
        // The inner scope ends the writers, and with them BatchRecordWriter's statements, before
        // the commits.
        BatchRecordWriter records(qc);
        WrittenCopyWriter written(silo);
        for (QDate day = today.addDays(1 - options.days); day <= today; day = day.addDays(1)) {
            // The random stream starts afresh from seed, day and unit, so a larger days value adds
            // earlier production without changing later days. The flag for today adds a last load
            // still short of one batch.
            const std::vector<SimBatch> units[] = {
                simulateDay(1, day, day == today, options.production, options.seed),
                simulateDay(2, day, day == today, options.production, options.seed)};
            // Serials run across both units by starting time, so both must be simulated before
            // either panel table is written.
            const PlantSerials serials(units[0], units[1]);
            for (const int unit : {1, 2}) {
                const std::vector<SimBatch>& batches = units[unit - 1];
                records.write(batches);
                // Copied because units ends with this pass of the loop. A day of standstill still
                // gets an empty entry, and so a capture file.
                if (unit == 1) printedDays[day] = batches;
                writePanelDay(*panels[unit - 1], unit, day, batches, serials);
                if (options.writtenCopy) written.write(batches, writtenSeed(options.seed, day, unit));
            }
        }
    }
    qc.commit();
    silo.commit();
    panel1.commit();
    panel2.commit();

    writeConfigSup(options.workdir);
    writeUpdateFiles(options.workdir, today);
    writeSettings(options.workdir);
    // This takes the path, not the open connection, and another connection sees only committed
    // rows, so it has to follow the commits.
    writeStationLocalTables(options.workdir, data.filePath(QStringLiteral("qc.sqlite")));
    writeExportTemplate(options.workdir);
    writePanelCapture(options.workdir, today, options.seed);
    report::installShippedLayouts(WorkFolder(options.workdir));
    writeSuperPrintFiles(options.workdir, printedDays);
}

} // namespace tovrel::sim
