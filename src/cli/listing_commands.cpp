/*
 * Runs the listing and totals commands from the command line. Both read all their options before
 * they create the application or a ReportRun, so a mistyped command ends before any work is done.
 * ReportRun then supplies the run, the dialogs, the capture folder and the printer target, and the
 * listings routines make the report. The path of the report goes to standard output, and the exit
 * code is 1 when the report is not made or a requested printout fails.
 */
#include "cli/commands.h"
#include "cli/console_dialogs.h"

#include "listings/listing_run.h"
#include "listings/report_printing.h"
#include "listings/totals_job.h"
#include "platform/core/random.h"
#include "platform/text/date_text.h"
#include "shell/config_sup.h"
#include "shell/plant_folders.h"
#include "shell/run_opening.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace tovrel {
namespace {

const char* const kListingUsage =
    "usage: tovrel listing sil|sup --date yyyy.mm.dd [--unit N] [--table FILE] [--print]";
const char* const kTotalsUsage =
    "usage: tovrel totals by-date|by-mix|mix --from yyyy.mm.dd --to yyyy.mm.dd [--code N] [--print]";

void print(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
}

// A missing option and an unreadable date both end in UsageError: the first shows the command's
// whole usage, the second names the option and the text that was typed.
QDate dateOption(QStringList& args, const QString& name, const char* usage) {
    const QString text = takeOption(args, name);
    const QDate date = parseDateText(text);
    if (!date.isValid())
        throw UsageError(
            text.isEmpty()
                ? usage
                : QStringLiteral("%1 needs a date yyyy.mm.dd, not \"%2\"").arg(name, text).toStdString());
    return date;
}

// The run of a listing or totals job, with config.sup read.
struct ReportRun {
    explicit ReportRun(const Invocation& inv) : run(inv.workdir, inv.settings, startDay(inv)) {
        run.readConfigSup(dialogs);
    }
    LinePrinter lpt1() const { return LinePrinter(listings::linePrinterTarget(run.settings)); }
    QString superPrintFolder() const {
        return run.settings.driveMap().local(superPrintDataFolder(run.state));
    }

    // Declared before run, so it is built first and destroyed last; the constructor already passes
    // it to readConfigSup.
    ConsoleDialogs dialogs;
    OpenRun run;
};

} // namespace

int runListingCommand(int argc, char* argv[], const Invocation& inv) {
    QStringList args = inv.args;
    if (args.isEmpty()) throw UsageError(kListingUsage);
    const QString which = args.takeFirst();
    if (which != u"sil" && which != u"sup") throw UsageError(kListingUsage);
    listings::ListingRequest request;
    request.kind = which == u"sil" ? listings::ListingKind::Sil : listings::ListingKind::Sup;
    request.date = dateOption(args, QStringLiteral("--date"), kListingUsage);
    // toInt gives 0 for text that is no number, so "abc" fails the same test as 3. Without --unit
    // the request keeps its default.
    if (const QString unit = takeOption(args, QStringLiteral("--unit")); !unit.isEmpty()) {
        request.unit = unit.toInt();
        if (request.unit != 1 && request.unit != 2) throw UsageError("--unit is 1 or 2");
    }
    // Made absolute here, against the directory the command was started in.
    if (const QString table = takeOption(args, QStringLiteral("--table")); !table.isEmpty())
        request.tableFile = QFileInfo(table).absoluteFilePath();
    const bool toPrinter = takeFlag(args, QStringLiteral("--print"));
    expectNoMoreArguments(args);
    requireWorkFolder(inv);

    QCoreApplication app(argc, argv);
    ReportRun job(inv);
    job.run.requireConnections(job.dialogs);
    request.captureFolder = job.superPrintFolder();
    // A given seed repeats the same random sequence, so a listing can be made again with the same
    // draws; otherwise each run takes a fresh one.
    SeededRandom random(inv.seedGiven ? inv.seed : freshSeed());
    const std::optional<QString> path =
        listings::makeListing(request, job.run.connections.connection(job.run.state.nhnd), job.run.state,
                              job.run.work, random, job.dialogs);
    // The listing is finished or given up by now, so the database is released before the printing
    // starts.
    job.run.connections.dropAll();
    if (!path) return 1;
    print(*path);
    if (!toPrinter) return 0;
    // A listing that may not be printed still counts as made: its path is already out, and the
    // command ends with 0.
    if (!listings::listingMayBePrinted(request.kind, job.run.work)) {
        std::fprintf(stderr, "%s: the synthesized listing is not copied to the printer\n",
                     qPrintable(kTestStationMarker));
        return 0;
    }
    return listings::printReport(*path, job.dialogs, job.lpt1()) ? 0 : 1;
}

int runTotalsCommand(int argc, char* argv[], const Invocation& inv) {
    QStringList args = inv.args;
    if (args.isEmpty()) throw UsageError(kTotalsUsage);
    const QString which = args.takeFirst();
    listings::TotalsRequest request;
    if (which == u"by-date")
        request.option = listings::TotalsOption::ByDate;
    else if (which == u"by-mix")
        request.option = listings::TotalsOption::ByMix;
    else if (which == u"mix")
        request.option = listings::TotalsOption::MixListing;
    else
        throw UsageError(kTotalsUsage);
    request.from = dateOption(args, QStringLiteral("--from"), kTotalsUsage);
    request.to = dateOption(args, QStringLiteral("--to"), kTotalsUsage);
    request.code = takeOption(args, QStringLiteral("--code"));
    const bool toPrinter = takeFlag(args, QStringLiteral("--print"));
    expectNoMoreArguments(args);
    requireWorkFolder(inv);

    QCoreApplication app(argc, argv);
    ReportRun job(inv);
    // No connection is opened or passed here, unlike in the listing command; the job gets the
    // request, the capture folder, the start day and the dialogs.
    const auto result = listings::runTotalsJob(request, job.superPrintFolder(), startDay(inv), job.dialogs);
    if (!result) return 1;
    print(result->reportPath);
    print(listings::totalM3Text(result->m3));
    // The && binds before the ?:, so the printer is tried only with --print, and only a failed
    // printout gives 1. The path and the total have been printed by then.
    return toPrinter && !listings::printReport(result->reportPath, job.dialogs, job.lpt1()) ? 1 : 0;
}

} // namespace tovrel
