/*
 * Opens a QC session without a screen: run, drives and work tables first, then the connections,
 * then the session that uses them all.
 */
#include "cli/headless_qc.h"

#include "platform/core/clock.h"
#include "qc/qc_session.h"

namespace tovrel {

HeadlessQc::HeadlessQc(const QString& workdir, const Settings& settings, Dialogs& dialogs, const Clock& clock,
                       bool reconnecting)
    : m_run(workdir, settings, clock.today()), m_drives(settings.driveMap()),
      m_workTables(m_run.work, clock) {
    m_run.requireConnections(dialogs);
    m_session = std::make_unique<qc::QcSession>(qc::QcContext{
        m_run.state, m_run.connections, dialogs, clock, m_drives, m_workTables,
        reconnecting ? reconnectQuietly(m_run.settings, m_run.work, m_run.state, m_run.connections)
                     : std::function<QString()>()});
    m_session->screenOpened();
}

HeadlessQc::~HeadlessQc() {
    // Defined here because the header only declares QcSession, and unique_ptr needs the complete
    // type to delete it.
    m_session.reset();
}

} // namespace tovrel
