#pragma once

#include "platform/core/clock.h"
#include "platform/core/dialogs.h"
#include "platform/db/connections.h"
#include "platform/paths/drive_map.h"
#include "platform/paths/work_folder.h"
#include "shell/change_author.h"
#include "shell/run_state.h"
#include "shell/settings.h"

namespace tovrel {

class ProgramLauncher;
class UpdateSource;

// What a station's start-up fills between its main window and its main screen.
struct StationRun {
    RunState& state;
    Settings& settings;
    DriveMap& drives;
    db::Connections& connections;
};

struct StationStartServices {
    const WorkFolder& work;
    Dialogs& dialogs;
    const Clock& clock;
    UpdateSource* updates;     // null: the published-version source of the settings' drive map
    ProgramLauncher* launcher; // null: start programs for real
    QString stationKind;       // the change log's name for this station ("QC", "생산실")
};

enum class StationStart { Ready, Refused, Updating };

// Steps 5 to 11 of a station's start-up, none of which needs a screen: the run-wide values
// with their built-in values, the settings (a refused file is shown under "설정 화일" and
// the start stops), the update check (which may end the run), the connections (the start
// goes on whatever their outcome), config.sup, the shared plant folders fixed, and today's
// day files named after the start day.
StationStart startStationRun(const StationRun& run, const StationStartServices& services);

} // namespace tovrel
