/*
 * Opens the QC and silo databases for a run and builds the QC routines over them.
 * connectQcDatabases is the common step: reconnectQcDatabases runs it after dropping what is open,
 * the function from qcReconnect runs it on demand, and HeadlessQc runs it while it is being
 * constructed. They work on the caller's RunState, whose connck is 0 when the connecting
 * succeeded.
 */
#include "app/qc_session_open.h"
#include "app/kept_message.h"

#include "platform/core/clock.h"
#include "qc/qc_session.h"
#include "shell/sql_connect.h"

#include <QProcessEnvironment>
#include <stdexcept>

namespace tovrel {

Settings settingsOrThrow(const QString& workdir) {
    SettingsResult loaded = loadSettings(workdir, QProcessEnvironment::systemEnvironment());
    if (!loaded.settings) throw std::runtime_error(loaded.error.toStdString());
    return *loaded.settings;
}

void connectQcDatabases(const Settings& settings, const WorkFolder& work, RunState& state,
                        db::Connections& connections, Dialogs& dialogs) {
    putSettings(settings, state);
    sql_연결(state, connections, connectSettings(settings), dialogs,
             [&work](const QString& name) { return !work.find(name).isEmpty(); });
}

void reconnectQcDatabases(const Settings& settings, const WorkFolder& work, RunState& state,
                          db::Connections& connections, Dialogs& dialogs) {
    connections.dropAll();
    connectQcDatabases(settings, work, state, connections, dialogs);
}

std::unique_ptr<qc::QcSession> makeQcSession(RunState& state, db::Connections& connections, Dialogs& dialogs,
                                             const Clock& clock, const DriveMap& drives,
                                             qc::WorkTables& workTables, std::function<QString()> reconnect) {
    return std::make_unique<qc::QcSession>(
        qc::QcContext{state, connections, dialogs, clock, drives, workTables, std::move(reconnect)});
}

std::function<QString()> qcReconnect(const Settings& settings, const WorkFolder& work, RunState& state,
                                     db::Connections& connections) {
    // The function holds references only, so it reads the settings and the run's values as they
    // are when it is called. Its messages go to a KeptMessage instead of a dialog.
    return [&settings, &work, &state, &connections] {
        KeptMessage failure;
        connectQcDatabases(settings, work, state, connections, failure);
        return state.connck == 0 ? QString() : failure.kept;
    };
}

HeadlessQc::HeadlessQc(const QString& workdir, Dialogs& dialogs, const Clock& clock, bool reconnecting)
    : HeadlessQc(workdir, settingsOrThrow(workdir), dialogs, clock, reconnecting) {}

// m_drives is built from m_settings, not from the parameter, which has been moved from by then;
// the member order in the class makes m_settings ready first.
HeadlessQc::HeadlessQc(const QString& workdir, Settings settings, Dialogs& dialogs, const Clock& clock,
                       bool reconnecting)
    : m_work(workdir), m_settings(std::move(settings)), m_drives(m_settings.driveMap()),
      m_workTables(m_work, clock) {
    m_state.setStartDay(clock.today());
    connectQcDatabases(m_settings, m_work, m_state, m_connections, dialogs);
    if (m_state.connck != 0) {
        // A constructor that throws gets no destructor call, so what was opened is dropped here.
        m_connections.dropAll();
        throw std::runtime_error("the QC and silo databases cannot be reached (see the message above)");
    }
    m_session = makeQcSession(m_state, m_connections, dialogs, clock, m_drives, m_workTables,
                              reconnecting ? qcReconnect(m_settings, m_work, m_state, m_connections)
                                           : std::function<QString()>());
    m_session->screenOpened();
}

HeadlessQc::~HeadlessQc() {
    // The session works on the connections, so it goes before they are dropped.
    m_session.reset();
    m_connections.dropAll();
}

} // namespace tovrel
