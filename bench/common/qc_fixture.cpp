/*
 * Opens the QC routines on a working folder with the clock fixed at noon of the data sets' day,
 * and turns kept dialog messages into exceptions. Construction goes from settings to drives and
 * work tables, then connections, then the session, so a failed connection stops it before any
 * session exists. Jobs then run through the session, and the expect functions look at what they
 * left in the shared dialogs.
 */
#include "common/qc_fixture.h"

#include "common/measure.h"
#include "common/plant_days.h"
#include "shell/run_opening.h"

#include <QProcessEnvironment>

#include <stdexcept>

namespace tovrel::bench {

namespace {

Settings settingsOf(const QString& workdir) {
    SettingsResult loaded = loadSettings(workdir, QProcessEnvironment::systemEnvironment());
    if (!loaded.settings) throw std::runtime_error(loaded.error.toStdString());
    return *loaded.settings;
}

} // namespace

QcFixture::QcFixture(const QString& workdir)
    : m_clock(QDateTime(kDataSetToday, QTime(12, 0))), m_work(workdir), m_settings(settingsOf(workdir)),
      m_drives(m_settings.driveMap()), m_workTables(m_work, m_clock) {
    m_state.setStartDay(m_clock.today());
    openConnections(m_settings, m_work, m_state, m_connections, m_dialogs);
    if (m_state.connck != 0)
        throw failure(QStringLiteral("cannot connect"), m_dialogs.messages().join(u'\n'));
    m_session = std::make_unique<qc::QcSession>(
        qc::QcContext{m_state, m_connections, m_dialogs, m_clock, m_drives, m_workTables, {}});
    m_session->screenOpened();
}

// The session holds a context built on the connections, so it goes first.
QcFixture::~QcFixture() {
    m_session.reset();
    m_connections.dropAll();
}

void QcFixture::expectNoMessages(const char* job) {
    if (m_dialogs.messages().isEmpty()) return;
    throw failure(QString::fromUtf8(job) + QStringLiteral(" showed"), m_dialogs.messages().join(u'\n'));
}

// The expected message is cleared so that a later check does not trip over it; a message with
// another ending falls through and throws.
void QcFixture::expectOneMessageEndingWith(const char* job, const QString& ending) {
    if (m_dialogs.messages().size() == 1 && m_dialogs.messages().front().endsWith(ending)) {
        m_dialogs.clear();
        return;
    }
    expectNoMessages(job);
}

} // namespace tovrel::bench
