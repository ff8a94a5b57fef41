#pragma once

#include "cli/command_line.h"

namespace tovrel {

// The commands that stand on the screens' libraries: those that open a window (--screen) and
// those that draw or lay out without one (the QC and panel-status tables, charts, reports).
std::vector<Command> windowCommands();

} // namespace tovrel
