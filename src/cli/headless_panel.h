#pragma once

#include "panel/panel_session.h"
#include "platform/core/clock.h"
#include "shell/run_opening.h"

namespace tovrel {

class Dialogs;

// The panel-status routines on the connections the station would open, without its screen.
// `settings`: the working folder's, or another's (the head office reading one plant).
// `scratchRoot`: where the routines write their work tables (excel\OCHA_DISP1 …) and the
// reports' chart picture; the working folder itself when empty. A server that reads the day
// over and over beside a running station keeps them apart from the station's.
class HeadlessPanel {
public:
    HeadlessPanel(const QString& workdir, const Settings& settings, Dialogs& dialogs, const Clock& clock,
                  const QString& scratchRoot = {})
        : m_run(workdir, settings, clock.today()), m_scratch(scratchRoot.isEmpty() ? workdir : scratchRoot),
          m_session({m_run.state, m_run.connections, dialogs, clock, m_scratch, m_run.reopener(dialogs)}) {}

    RunState& state() { return m_run.state; }
    panel::PanelSession& session() { return m_session; }
    const WorkFolder& work() const { return m_run.work; }
    const WorkFolder& scratch() const { return m_scratch; }

private:
    OpenRun m_run;
    WorkFolder m_scratch;
    panel::PanelSession m_session;
};

} // namespace tovrel
