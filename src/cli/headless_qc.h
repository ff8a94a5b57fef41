#pragma once

#include "platform/db/connections.h"
#include "platform/paths/drive_map.h"
#include "qc/work_tables.h"
#include "shell/run_opening.h"

#include <memory>

namespace tovrel {

class Clock;
class Dialogs;
namespace qc {
class QcSession;
}

// The QC routines without a screen, opened as the station opens them: the run on the
// working folder's settings, the run-wide values as the QC screen sets them when it opens,
// both connections.
class HeadlessQc {
public:
    // Throws RunOpenError when a connection fails (its message has been shown through
    // `dialogs` as well). `settings`: the working folder's, or another's (the head office
    // reading one plant). `reconnecting`: a query after a lost connection opens it again, as
    // the station does (a long-running reader); a one-off command fails instead.
    HeadlessQc(const QString& workdir, const Settings& settings, Dialogs& dialogs, const Clock& clock,
               bool reconnecting = false);
    ~HeadlessQc();
    HeadlessQc(const HeadlessQc&) = delete;
    HeadlessQc& operator=(const HeadlessQc&) = delete;

    RunState& state() { return m_run.state; }
    db::Connections& connections() { return m_run.connections; }
    qc::QcSession& session() { return *m_session; }

private:
    OpenRun m_run;
    DriveMap m_drives;
    qc::WorkTables m_workTables;
    std::unique_ptr<qc::QcSession> m_session;
};

} // namespace tovrel
