#pragma once

#include "platform/core/dialogs.h"
#include "platform/db/connections.h"
#include "platform/paths/work_folder.h"
#include "shell/run_state.h"
#include "shell/settings.h"

#include <QDate>
#include <QString>
#include <functional>
#include <stdexcept>

namespace tovrel {

// Why a run could not be opened, by the step that refused it. A refused setting is the
// operator's to mend: the run ends with status 2, on which the pipeline's service unit does
// not start it again; a database out of reach ends it with 1 (a later start may find it).
class RunOpenError : public std::runtime_error {
public:
    enum class Step { Settings, Connections };
    RunOpenError(Step step, const QString& text);
    Step step() const { return m_step; }
    int exitStatus() const { return m_step == Step::Settings ? 2 : 1; }

private:
    Step m_step;
};

// The first step of every run: the settings of the working folder ("tovrel.ini"; a missing
// file gives the defaults), or RunOpenError (Settings) with the reason the file was refused.
Settings openSettings(const QString& workFolder);

// The connections of a run: the server values of the settings into the run-wide values,
// then the QC and the silo connection (sql_연결), the marker files looked up along the
// working folder's search path. `connck` tells the outcome; a failure has been shown
// through `dialogs`. Connections opened earlier stay open.
// `newFiles`: on the embedded back end, the folders and SQLite files that are missing are
// made (a new plant's "db init" alone); else a missing file is a failure.
enum class NewDatabaseFiles { Refused, Made };
void openConnections(const Settings& settings, const WorkFolder& work, RunState& state,
                     db::Connections& connections, Dialogs& dialogs,
                     NewDatabaseFiles newFiles = NewDatabaseFiles::Refused);

// All of the run's connections dropped and opened again, as the panel-status screen and the
// plant-room tools do before each load.
void reopenConnections(const Settings& settings, const WorkFolder& work, RunState& state,
                       db::Connections& connections, Dialogs& dialogs);

// The connections opened again for a routine that shows a failure under its own title: the
// failure's text instead of a message box, or empty when both are open now. The objects
// must outlive the function.
std::function<QString()> reconnectQuietly(const Settings& settings, const WorkFolder& work, RunState& state,
                                          db::Connections& connections);

// A run without a screen, opened in order: the settings (given, as the command line has
// read them before anything else), the run-wide values of the start day with the settings'
// server values, then on request config.sup and the connections. The connections are
// dropped when it goes.
class OpenRun {
public:
    OpenRun(const QString& workFolder, Settings settings, const QDate& startDay);
    ~OpenRun();
    OpenRun(const OpenRun&) = delete;
    OpenRun& operator=(const OpenRun&) = delete;

    // config.sup into the run-wide values; a missing or short file leaves the built-in ones.
    void readConfigSup(Dialogs& dialogs);
    // Both connections; false when one failed (shown through `dialogs`).
    [[nodiscard]] bool connect(Dialogs& dialogs);
    // Both connections, or RunOpenError (Connections) with everything dropped.
    void requireConnections(Dialogs& dialogs, NewDatabaseFiles newFiles = NewDatabaseFiles::Refused);
    // What the routines that drop all and connect again call.
    std::function<void()> reopener(Dialogs& dialogs);

    WorkFolder work;
    Settings settings;
    RunState state;
    db::Connections connections;
};

} // namespace tovrel
