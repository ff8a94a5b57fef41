#pragma once

namespace tovrel {

// The one entry of the executable: GUI stations and headless subcommands.
int runCommandLine(int argc, char* argv[]);

} // namespace tovrel
