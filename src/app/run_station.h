#pragma once

#include "cli/commands.h"

namespace tovrel {

// The two stations on the working folder: the QC office's (the program without a command)
// and the plant room's ("panel").
int runQcStation(int argc, char* argv[], const Invocation& inv);
int runPanelStation(int argc, char* argv[], const Invocation& inv);

} // namespace tovrel
