/*
 * Opens a single screen of the station straight from the command line. The screen's name selects a
 * function from a table, and that function receives the application, the run-wide objects and the
 * remaining arguments, checks the arguments, opens its window or dialog and returns the exit code.
 * The application is built before the run-wide objects and outlives them, so tables and
 * connections are closed while it still exists. Screens with an event loop of their own quit it
 * when their window is destroyed.
 */
#include "basedata/data_conditions_dialog.h"
#include "basedata/mix_browse.h"
#include "basedata/mix_browse_window.h"
#include "basedata/mix_files_dialog.h"
#include "basedata/production_browse.h"
#include "basedata/production_browse_window.h"
#include "basedata/super_screen.h"
#include "cli/commands.h"
#include "cli/station_application.h"
#include "listings/editor_report_viewer.h"
#include "listings/report_printing.h"
#include "listings/totals_screen.h"
#include "platform/core/clock.h"
#include "platform/core/os_user.h"
#include "platform/localtable/local_tables.h"
#include "platform/paths/drive_map.h"
#include "platform/paths/work_folder.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/ui/record_browse_window.h"
#include "shell/change_log.h"
#include "shell/error_handler.h"
#include "shell/plant_folders.h"
#include "shell/plant_tables.h"
#include "shell/run_cleanup.h"
#include "shell/run_opening.h"

namespace tovrel {
namespace {

// What a screen opened from the command line runs on: the station's settings, drive map
// and run-wide values of the start day, its local tables, message boxes and the global
// error handler with the clean-up that closes the tables.
struct ScreenRun {
    explicit ScreenRun(const Invocation& inv)
        : clock(startDay(inv)), run(inv.workdir, inv.settings, clock.today()), work(run.work),
          settings(run.settings), state(run.state), connections(run.connections), drives(settings.driveMap()),
          errors(dialogs, cleanup, endProcess) {
        // The author entry gets the address of this object's clock and the clean-up steps capture
        // this, so the object must stay where it was built; it is handed on by reference.
        state.changeAuthor = {stationName(QStringLiteral("화면")), osUserName(), &clock};
        cleanup.add(QStringLiteral("tables"), [this] { tables.closeAll(); });
        cleanup.add(QStringLiteral("connections"), [this] { connections.dropAll(); });
    }
    // The destructor body runs before the members are destroyed, so the clean-up still finds the
    // tables and connections it closes.
    ~ScreenRun() { cleanup.run(); }

    QString iconFolder() const { return plantIconFolder(work); }

    // Members are initialised in this order, whatever the constructor's list says. The clock gives
    // the run its day, the references bind to parts of the run, drives reads the settings, and
    // errors comes last because it takes dialogs and cleanup.
    StartDayClock clock;
    OpenRun run;
    const WorkFolder& work;
    const Settings& settings;
    RunState& state;
    db::Connections& connections;
    DriveMap drives;
    localtable::LocalTables tables;
    QtDialogs dialogs;
    RunCleanup cleanup;
    ErrorHandler errors;
};

// A browse window runs until the user closes it.
int runBrowse(StationApplication& app, RecordBrowseWindow* window) {
    // QObject's destructor sends this signal after the window's own destructor has run, so that
    // work is done before the quit.
    QObject::connect(window, &QObject::destroyed, &app, &QCoreApplication::quit);
    window->show();
    return app.exec();
}

// The dialog runs its own modal loop, so the application is not needed here, and the exit code is
// 0 however the dialog is closed.
int runMixFiles(StationApplication&, ScreenRun& run, QStringList& args) {
    expectNoMoreArguments(args);
    basedata::MixFilesDialog dialog(basedata::MixFiles(run.drives.local(basedata::MixFiles::kWindowsFolder)),
                                    run.dialogs, run.state.amsx, run.iconFolder());
    run.dialogs.setParent(&dialog);
    dialog.exec();
    return 0;
}

// The mix number stays text throughout and is checked before a table is opened; "10" is refused.
int runMixBrowse(StationApplication& app, ScreenRun& run, QStringList& args) {
    if (args.isEmpty()) throw UsageError("--screen mixbrowse needs the mix number (1 to 9)");
    const QString n = args.takeFirst();
    expectNoMoreArguments(args);
    if (!basedata::isMixFileNumber(n))
        throw UsageError(
            QStringLiteral("the mix number is one digit 1 to 9, not \"%1\"").arg(n).toStdString());
    return runBrowse(app, basedata::openMixBrowseWindow(run.tables, run.work, n, run.dialogs));
}

int runProductionBrowse(StationApplication& app, ScreenRun& run, QStringList& args) {
    const QString dateText = takeOption(args, QStringLiteral("--date"));
    expectNoMoreArguments(args);
    // Without --date the run's own day is shown. A text that does not fit the format, such as
    // "2024-03-05", becomes an invalid QDate and is refused before any table is opened.
    const QDate day =
        dateText.isEmpty() ? run.state.ddate : QDate::fromString(dateText, QStringLiteral("yyyy.MM.dd"));
    if (!day.isValid())
        throw UsageError(QStringLiteral("--date needs yyyy.mm.dd, not \"%1\"").arg(dateText).toStdString());
    // Has to come before the window, which is given no date: the day reaches it only through the
    // tables opened here.
    basedata::openProductionData(run.tables, run.work, day);
    return runBrowse(app, basedata::openProductionBrowseWindow(run.tables, run.dialogs));
}

// No event loop is started here, so the dialog's work has to be over when the opening call
// returns.
int runDataConditions(StationApplication&, ScreenRun& run, QStringList& args) {
    expectNoMoreArguments(args);
    // The change log goes to the QC database; without it the dialog says so at its exit.
    (void)run.run.connect(run.dialogs);
    basedata::openDataConditionsDialog(
        {run.tables, run.state, run.connections, run.work, run.dialogs, run.iconFolder()}, nullptr);
    return 0;
}

// The basic-data screen works on the QC connection, opened as the station opens it.
int runBaseData(StationApplication& app, ScreenRun& run, QStringList& args) {
    expectNoMoreArguments(args);
    // Without the connection no screen is built and the command ends with 1, unlike the data
    // conditions dialog, which opens all the same.
    if (!run.run.connect(run.dialogs)) return 1;
    auto* screen =
        new basedata::SuperScreen({run.state, run.connections, run.dialogs}, run.clock, run.iconFolder());
    run.dialogs.setParent(screen);
    QObject::connect(screen, &QObject::destroyed, &app, &QCoreApplication::quit);
    screen->showMaximized();
    return app.exec();
}

// The super-print totals screen on the station's data folder; the current mix number (for
// the mix code check) from unit 1's plant parameters.
int runTotals(StationApplication& app, ScreenRun& run, QStringList& args) {
    expectNoMoreArguments(args);
    run.run.readConfigSup(run.dialogs);
    if (!run.run.connect(run.dialogs)) return 1;
    // The connection serves this one read and is dropped before the screen opens. If the
    // parameters cannot be read, the screen gets mix number 0.
    const std::optional<PpSettings> pp =
        readPpSettings(run.connections.connection(run.state.nhnd), run.state, 1);
    run.connections.dropAll();
    // Built before the screen, which takes it as an argument, and so given its parent only
    // afterwards.
    listings::EditorReportViewer viewer(run.dialogs);
    auto* screen = new listings::TotalsScreen(
        {run.drives.local(superPrintDataFolder(run.state)), run.work, pp ? pp->mixNumber() : 0, run.clock,
         run.dialogs, LinePrinter(listings::linePrinterTarget(run.settings)), viewer, nullptr});
    // Closing the window then deletes it, which sends the destroyed signal that ends the event
    // loop below.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    run.dialogs.setParent(screen);
    viewer.setParent(screen);
    QObject::connect(screen, &QObject::destroyed, &app, &QCoreApplication::quit);
    screen->show();
    return app.exec();
}

using ScreenFunction = int (*)(StationApplication&, ScreenRun&, QStringList&);
// A new screen needs one row here: the table serves both the lookup and the list of names in the
// error messages, in this order.
const std::pair<const char*, ScreenFunction> kScreens[] = {
    {"basedata", runBaseData},
    {"mixfiles", runMixFiles},
    {"mixbrowse", runMixBrowse},
    {"prodbrowse", runProductionBrowse},
    {"dataconditions", runDataConditions},
    {"totals", runTotals},
};

} // namespace

// The working folder is checked first, then the name. A display is asked for only once the name is
// known, so a mistyped name is reported as such even without one.
int runScreenCommand(int argc, char* argv[], const Invocation& inv) {
    requireWorkFolder(inv);
    QStringList args = inv.args;
    QStringList names;
    for (const auto& [name, function] : kScreens)
        names << QString::fromLatin1(name);
    if (args.isEmpty())
        throw UsageError(("--screen needs a name: " + names.join(QStringLiteral(", "))).toStdString());
    const QString name = args.takeFirst();
    for (const auto& [screen, function] : kScreens) {
        if (name != QLatin1String(screen)) continue;
        requireDisplay();
        StationApplication app(argc, argv);
        ScreenRun run(inv);
        // Errors that reach the application's sink go to the run's handler, so the run has to
        // exist first. A UsageError thrown directly by the screen function leaves through this
        // call to the caller instead.
        app.setErrorSink([&run](const std::exception_ptr& error) { run.errors.handle(error); });
        return function(app, run, args);
    }
    throw UsageError(QStringLiteral("unknown screen \"%1\" (%2)")
                         .arg(name, names.join(QStringLiteral(", ")))
                         .toStdString());
}

} // namespace tovrel
