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
class HeadlessPanel {
public:
    HeadlessPanel(const QString& workdir, Dialogs& dialogs, const Clock& clock)
        : m_work(workdir), m_settings(settingsOrThrow(workdir)),
          m_session({m_state, m_connections, dialogs, clock, m_work, [this, &dialogs] {
                         reconnectQcDatabases(m_settings, m_work, m_state, m_connections, dialogs);
                     }}) {
        m_state.setStartDay(clock.today());
        putSettings(m_settings, m_state);
    }
    ~HeadlessPanel() { m_connections.dropAll(); }

    RunState& state() { return m_state; }
    panel::PanelSession& session() { return m_session; }
    const WorkFolder& work() const { return m_work; }

private:
    WorkFolder m_work;
    Settings m_settings;
    RunState m_state;
    db::Connections m_connections;
    panel::PanelSession m_session;
};

} // namespace tovrel
