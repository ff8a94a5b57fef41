#include "app/run_station.h"
#include "cli/command_line.h"
#include "cli/start_failure.h"
#include "cli/window_commands.h"

namespace tovrel {
namespace {

// The program: the stations, the commands with windows and those without.
CommandSet programCommands() {
    CommandSet set{{{{}, runQcStation, true, true}, {{"panel"}, runPanelStation, true, true}},
                   showStartFailure};
    for (std::vector<Command> part : {headlessCommands(), windowCommands()})
        set.commands.insert(set.commands.end(), part.begin(), part.end());
    return set;
}

} // namespace
} // namespace tovrel

int main(int argc, char* argv[]) {
    return tovrel::runCommandLine(argc, argv, tovrel::programCommands());
}
