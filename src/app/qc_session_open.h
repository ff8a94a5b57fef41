#pragma once

#include "platform/db/connections.h"
#include "platform/paths/drive_map.h"
#include "platform/paths/work_folder.h"
#include "qc/work_tables.h"
#include "shell/run_state.h"
#include "shell/settings.h"

#include <functional>
#include <memory>

namespace tovrel {

class Clock;
class Dialogs;
namespace qc {
class QcSession;
}

// The settings of a working folder; throws std::runtime_error with a clear text when they
// are refused.
Settings settingsOrThrow(const QString& workdir);

// Step 8 of the start-up, the same for the station and the headless commands: the server
// values of the settings into the run-wide values, then the QC and the silo connection
// (sql_연결), the marker files looked up along the working folder's search path. `connck`
// tells the outcome; a failure has been shown through `dialogs`.
void connectQcDatabases(const Settings& settings, const WorkFolder& work, RunState& state,
                        db::Connections& connections, Dialogs& dialogs);

// Every connection of the run dropped, then step 8 again: what a routine that found the
// server gone asks for before it tries once more.
void reconnectQcDatabases(const Settings& settings, const WorkFolder& work, RunState& state,
                          db::Connections& connections, Dialogs& dialogs);

// The QC routines over the run's values and connections, their work tables in `work`.
// `reconnect`: how they open the connections again after a failed opening (none: never).
std::unique_ptr<qc::QcSession> makeQcSession(RunState& state, db::Connections& connections, Dialogs& dialogs,
                                             const Clock& clock, const DriveMap& drives,
                                             qc::WorkTables& workTables,
                                             std::function<QString()> reconnect = {});

// Step 8 again, for a station whose start could not open both connections: the text of
// the failure instead of a message of its own (the routine that asked shows it under its
// title), or empty when both are open now. The objects must outlive the function.
std::function<QString()> qcReconnect(const Settings& settings, const WorkFolder& work, RunState& state,
                                     db::Connections& connections);

// The QC routines without a screen, opened as the station opens them: the settings of the
// working folder, the run-wide values as the QC screen sets them when it opens, both
// connections. The connections are dropped when it goes.
class HeadlessQc {
public:
    // Throws std::runtime_error with a clear text when the settings are refused or a
    // connection fails (whose message has been shown through `dialogs` as well).
    // `reconnecting`: a query after a lost connection opens it again, as the station does
    // (a long-running reader); a one-off command fails instead.
    HeadlessQc(const QString& workdir, Dialogs& dialogs, const Clock& clock, bool reconnecting = false);
    // On other settings than the working folder's (the head office reading one plant).
    HeadlessQc(const QString& workdir, Settings settings, Dialogs& dialogs, const Clock& clock,
               bool reconnecting = false);
    ~HeadlessQc();
    HeadlessQc(const HeadlessQc&) = delete;
    HeadlessQc& operator=(const HeadlessQc&) = delete;

    RunState& state() { return m_state; }
    db::Connections& connections() { return m_connections; }
    qc::QcSession& session() { return *m_session; }

private:
    WorkFolder m_work;
    Settings m_settings;
    DriveMap m_drives;
    RunState m_state;
    db::Connections m_connections;
    qc::WorkTables m_workTables;
    std::unique_ptr<qc::QcSession> m_session;
};

} // namespace tovrel
