#pragma once

#include "app/qc_session_open.h"
#include "panel/panel_session.h"
#include "platform/core/clock.h"
#include "platform/db/connections.h"
#include "platform/paths/work_folder.h"
#include "shell/run_state.h"
#include "shell/settings.h"

namespace tovrel {

class Dialogs;

// The panel-status routines on the connections the station would open, without its screen.
// `scratchRoot`: where the routines write their work tables (excel\OCHA_DISP1 …) and the
// reports' chart picture; the working folder itself when empty. A server that reads the day
// over and over beside a running station keeps them apart from the station's.
class HeadlessPanel {
public:
    HeadlessPanel(const QString& workdir, Dialogs& dialogs, const Clock& clock,
                  const QString& scratchRoot = {})
        : HeadlessPanel(workdir, settingsOrThrow(workdir), dialogs, clock, scratchRoot) {}
    // On other settings than the working folder's (the head office reading one plant).
    HeadlessPanel(const QString& workdir, Settings settings, Dialogs& dialogs, const Clock& clock,
                  const QString& scratchRoot = {})
        : m_work(workdir), m_scratch(scratchRoot.isEmpty() ? workdir : scratchRoot),
          m_settings(std::move(settings)),
          m_session({m_state, m_connections, dialogs, clock, m_scratch, [this, &dialogs] {
                         reconnectQcDatabases(m_settings, m_work, m_state, m_connections, dialogs);
                     }}) {
        m_state.setStartDay(clock.today());
        putSettings(m_settings, m_state);
    }
    ~HeadlessPanel() { m_connections.dropAll(); }

    RunState& state() { return m_state; }
    panel::PanelSession& session() { return m_session; }
    const WorkFolder& work() const { return m_work; }
    const WorkFolder& scratch() const { return m_scratch; }

private:
    WorkFolder m_work;
    WorkFolder m_scratch;
    Settings m_settings;
    RunState m_state;
    db::Connections m_connections;
    panel::PanelSession m_session;
};

} // namespace tovrel
