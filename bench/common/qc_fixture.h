#pragma once

#include "common/quiet_dialogs.h"
#include "platform/core/clock.h"
#include "platform/core/status_text.h"
#include "platform/db/connections.h"
#include "platform/paths/drive_map.h"
#include "platform/paths/work_folder.h"
#include "qc/qc_session.h"
#include "qc/work_tables.h"
#include "shell/run_state.h"
#include "shell/settings.h"

#include <memory>

namespace tovrel::bench {

// The QC routines on a working folder, opened as the station opens them, with their pieces
// in reach: the connections for the breakdowns, the work tables, a fixed clock.
class QcFixture {
public:
    // Throws std::runtime_error when the settings are refused or a connection fails.
    explicit QcFixture(const QString& workdir);
    ~QcFixture();
    QcFixture(const QcFixture&) = delete;
    QcFixture& operator=(const QcFixture&) = delete;

    qc::QcSession& session() { return *m_session; }
    RunState& state() { return m_state; }
    db::Connection qc() const { return m_connections.connection(m_state.nhnd); }
    db::Connection silo() const { return m_connections.connection(m_state.nhnd2); }
    qc::WorkTables& workTables() { return m_workTables; }
    StatusText& status() { return m_status; }
    const Settings& settings() const { return m_settings; }
    const DriveMap& drives() const { return m_drives; }
    const Clock& clock() const { return m_clock; }

    // Throws when a job showed a message: a benchmark must not time a failure.
    void expectNoMessages(const char* job);
    // The same for a job that ends with one message, which must end with `ending`.
    void expectOneMessageEndingWith(const char* job, const QString& ending);

private:
    QuietDialogs m_dialogs;
    FixedClock m_clock;
    PlainStatusText m_status;
    WorkFolder m_work;
    Settings m_settings;
    DriveMap m_drives;
    RunState m_state;
    db::Connections m_connections;
    qc::WorkTables m_workTables;
    std::unique_ptr<qc::QcSession> m_session;
};

} // namespace tovrel::bench
