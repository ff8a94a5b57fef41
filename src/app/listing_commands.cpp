/*
 * Turns the words of two report subcommands into a report whose path goes to standard output. Both
 * take their options out of a copy of the arguments first, so a mistyped command ends in
 * UsageError before any settings are loaded. Then a ReportRun supplies the settings, run state and
 * dialogs for the job. The listing job also needs the QC database connections, while the totals
 * job gets just the capture folder and the start day. Exit code 1 means that no report came out or
 * that its printing failed.
 */
#include "app/commands.h"
#include "app/console_dialogs.h"
#include "app/qc_session_open.h"

#include "listings/listing_run.h"
#include "listings/report_printing.h"
#include "listings/totals_job.h"
#include "platform/core/random.h"
#include "platform/text/date_text.h"
#include "shell/config_sup.h"
#include "shell/plant_folders.h"
#include "shell/settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <stdexcept>

namespace tovrel {
namespace {

const char* const kListingUsage =
    "usage: tovrel listing sil|sup --date yyyy.mm.dd [--unit N] [--table FILE] [--print]";
const char* const kTotalsUsage =
    "usage: tovrel totals by-date|by-mix|mix --from yyyy.mm.dd --to yyyy.mm.dd [--code N] [--print]";

void print(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
}

// The option is removed from args, so the later check for leftovers does not see it. A missing
// option gives the whole usage text; "--date abc" gives a message naming --date and "abc".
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

// The settings and the run-wide values of a report run, with config.sup read.
struct ReportRun {
    // The dialogs member is declared last but is already constructed when this body runs, so
    // Com_Ini can use it.
    explicit ReportRun(const Invocation& inv) : work(inv.workdir) {
        SettingsResult loaded = loadSettings(inv.workdir, QProcessEnvironment::systemEnvironment());
        if (!loaded.settings) throw std::runtime_error(loaded.error.toStdString());
        settings = *loaded.settings;
        state.setStartDay(startDay(inv));
        Com_Ini(state, work, dialogs);
    }
    LinePrinter lpt1() const { return LinePrinter(listings::linePrinterTarget(settings)); }
    // Depends on the run state, so call it after the constructor has filled that in.
    QString superPrintFolder() const { return settings.driveMap().local(superPrintDataFolder(state)); }

    WorkFolder work;
    Settings settings;
    RunState state;
    ConsoleDialogs dialogs;
};

} // namespace

int runListingCommand(int argc, char* argv[], const Invocation& inv) {
    QStringList args = inv.args;
    if (args.isEmpty()) throw UsageError(kListingUsage);
    const QString which = args.takeFirst();
    // Past this check anything that is not sil must be sup, which the choice of kind below relies
    // on.
    if (which != u"sil" && which != u"sup") throw UsageError(kListingUsage);
    listings::ListingRequest request;
    request.kind = which == u"sil" ? listings::ListingKind::Sil : listings::ListingKind::Sup;
    request.date = dateOption(args, QStringLiteral("--date"), kListingUsage);
    if (const QString unit = takeOption(args, QStringLiteral("--unit")); !unit.isEmpty()) {
        // Text that is not a number becomes 0 here and is refused by the same test as 3 would be.
        request.unit = unit.toInt();
        if (request.unit != 1 && request.unit != 2) throw UsageError("--unit is 1 or 2");
    }
    if (const QString table = takeOption(args, QStringLiteral("--table")); !table.isEmpty())
        request.tableFile = QFileInfo(table).absoluteFilePath();
    const bool toPrinter = takeFlag(args, QStringLiteral("--print"));
    expectNoMoreArguments(args);
    requireWorkFolder(inv);

    QCoreApplication app(argc, argv);
    ReportRun run(inv);
    db::Connections connections;
    connectQcDatabases(run.settings, run.work, run.state, connections, run.dialogs);
    // The connect routine reports failure through connck, not by throwing.
    if (run.state.connck != 0) {
        connections.dropAll();
        throw std::runtime_error("the QC database cannot be reached (see the message above)");
    }
    request.captureFolder = run.superPrintFolder();
    // A given seed makes the random values of a run repeatable.
    SeededRandom random(inv.seedGiven ? inv.seed : freshSeed());
    const std::optional<QString> path = listings::makeListing(request, connections.connection(run.state.nhnd),
                                                              run.state, run.work, random, run.dialogs);
    // Dropped before the result is looked at, so success and failure both release the connections,
    // and none stays open during printing.
    connections.dropAll();
    if (!path) return 1;
    print(*path);
    if (!toPrinter) return 0;
    // The listing exists and its path is already out, so a refused copy still counts as success.
    if (!listings::listingMayBePrinted(request.kind, run.work)) {
        std::fprintf(stderr, "%s: the synthesized listing is not copied to the printer\n",
                     qPrintable(kTestStationMarker));
        return 0;
    }
    return listings::printReport(*path, run.dialogs, run.lpt1()) ? 0 : 1;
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
    // Stays text, and is empty when not given.
    request.code = takeOption(args, QStringLiteral("--code"));
    const bool toPrinter = takeFlag(args, QStringLiteral("--print"));
    expectNoMoreArguments(args);
    requireWorkFolder(inv);

    QCoreApplication app(argc, argv);
    ReportRun run(inv);
    const auto result = listings::runTotalsJob(request, run.superPrintFolder(), startDay(inv), run.dialogs);
    if (!result) return 1;
    print(result->reportPath);
    print(listings::totalM3Text(result->m3));
    // The condition groups as (toPrinter && !printed) ? 1 : 0, so without --print nothing is sent
    // and the result is 0.
    return toPrinter && !listings::printReport(result->reportPath, run.dialogs, run.lpt1()) ? 1 : 0;
}

} // namespace tovrel
