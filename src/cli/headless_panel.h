#pragma once

#include "panel/panel_session.h"
#include "platform/core/clock.h"
#include "shell/run_opening.h"

namespace tovrel {

class Dialogs;

// The panel-status routines on the connections the station would open, without its screen.
class HeadlessPanel {
public:
    HeadlessPanel(const QString& workdir, const Settings& settings, Dialogs& dialogs, const Clock& clock)
        : m_run(workdir, settings, clock.today()),
          m_session({m_run.state, m_run.connections, dialogs, clock, m_run.work, m_run.reopener(dialogs)}) {}

    RunState& state() { return m_run.state; }
    panel::PanelSession& session() { return m_session; }
    const WorkFolder& work() const { return m_run.work; }

private:
    OpenRun m_run;
    panel::PanelSession m_session;
};

} // namespace tovrel
