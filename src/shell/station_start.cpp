#include "shell/station_start.h"

#include "platform/core/os_user.h"
#include "shell/change_log.h"
#include "shell/config_sup.h"
#include "shell/program_launcher.h"
#include "shell/run_opening.h"
#include "shell/update_check.h"
#include "shell/update_source.h"

namespace tovrel {

StationStart startStationRun(const StationRun& run, const StationStartServices& services) {
    // 5. Run-wide values with their built-in values.
    run.state = RunState{};
    run.state.setStartDay(services.clock.today());
    run.state.changeAuthor = {stationName(services.stationKind), osUserName(), &services.clock};

    // 6. The search path is the working folder's (prg, form, pdata, data, codeupdate).
    try {
        run.settings = openSettings(services.work.root());
    } catch (const RunOpenError& refused) {
        services.dialogs.message(QString::fromStdString(refused.what()), QStringLiteral("설정 화일"),
                                 Icon::Stop);
        return StationStart::Refused;
    }
    run.drives = run.settings.driveMap();

    // 7. The update check may end the run.
    PublishedVersionSource publishedSource(run.drives);
    ProcessLauncher processLauncher;
    UpdateSource& source = services.updates ? *services.updates : publishedSource;
    ProgramLauncher& launcher = services.launcher ? *services.launcher : processLauncher;
    if (sampleappmain({services.work, services.dialogs, services.clock, source, launcher}) ==
        UpdateOutcome::EndApplication)
        return StationStart::Updating;

    // 8. Connections; the start goes on whatever their outcome.
    openConnections(run.settings, services.work, run.state, run.connections, services.dialogs);

    // 9. config.sup; 10. the shared plant folders are fixed whatever it said.
    Com_Ini(run.state, services.work, services.dialogs);
    run.state.sha_d = QStringLiteral("D:");
    run.state.def_dir = QStringLiteral("util_pro\\zkchul\\bp1\\");

    // 11. Today's day files keep the start day's name for the whole run.
    run.state.setStartDay(services.clock.today());
    return StationStart::Ready;
}

} // namespace tovrel
