/*
 * Pairs command words with the functions that run them; "panel collect" and "panel customer" share
 * one handler, while "panel" alone has its own.
 */
#include "cli/window_commands.h"

namespace tovrel {

std::vector<Command> windowCommands() {
    return {
        {{"qc"}, runQcCommand},
        {{"panel"}, runPanelCommand},
        {{"panel", "collect"}, runPanelReportCommand},
        {{"panel", "customer"}, runPanelReportCommand},
        {{"--screen"}, runScreenCommand, false, true},
        {{"chart"}, runChartCommand},
        {{"report"}, runReportCommand},
        {{"serve"}, runServeCommand},
    };
}

} // namespace tovrel
