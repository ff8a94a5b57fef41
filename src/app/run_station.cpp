/*
 * Runs either station from its command line to its exit code; the two entry points differ only in
 * the screen they pass to runStation. Arguments and display are checked before the application
 * object is made, then the station is started, the event loop runs until the station's end
 * callback quits it, and cleanUp follows.
 */
#include "app/run_station.h"
#include "cli/console_dialogs.h"
#include "cli/os_signals.h"
#include "cli/station_application.h"
#include "platform/ui/qt_dialogs.h"
#include "station/main_window.h"
#include "station/qc_station.h"

#include <QProcessEnvironment>

namespace tovrel {
namespace {

int runStation(int argc, char* argv[], const Invocation& inv, StationServices::Screen screen) {
    requireWorkFolder(inv);
    expectNoMoreArguments(inv.args);
    requireDisplay();
    StationApplication app(argc, argv);

    QtDialogs screenDialogs;
    ConsoleDialogs consoleDialogs;
    const bool console = QProcessEnvironment::systemEnvironment().value("TOVREL_DIALOGS") == u"console";
    // The two dialog types are different classes, so one side is cast to the shared base to give
    // the conditional a common type.
    Dialogs& dialogs = console ? static_cast<Dialogs&>(consoleDialogs) : screenDialogs;
    SystemClock clock;
    SeededRandom random(inv.seedGiven ? inv.seed : freshSeed());

    QcStation station({inv.workdir, dialogs, clock, random, nullptr, nullptr, {}, endProcess, screen});
    // The error sink and the signal handler call into the station, so they are set once it exists
    // and before it starts.
    app.setErrorSink([&station](const std::exception_ptr& error) { station.errors().handle(error); });
    OsSignals osSignals([&station] { station.errors().CLOSE_CHK(); });
    station.setOnEnd([&app] { app.quit(); });

    switch (station.start()) {
    case QcStation::Started::Running:
        break;
    case QcStation::Started::AlreadyRunning:
        return 1;
    case QcStation::Started::Refused:
        // A refused setting, as on the command line: the operator mends the file.
        station.cleanUp();
        return 2;
    case QcStation::Started::Updating:
        station.errors().CLOSE_CHK();
    }
    screenDialogs.setParent(station.window());
    const int code = app.exec();
    station.cleanUp();
    return code;
}

} // namespace

int runQcStation(int argc, char* argv[], const Invocation& inv) {
    return runStation(argc, argv, inv, StationServices::Screen::Qc);
}

int runPanelStation(int argc, char* argv[], const Invocation& inv) {
    return runStation(argc, argv, inv, StationServices::Screen::PanelStatus);
}

} // namespace tovrel
