#pragma once

#include "cli/commands.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace tovrel {

using CommandFunction = int (*)(int argc, char* argv[], const Invocation& inv);

// One command of the program: the words that choose it ("qc", "panel collect"; none: the
// program started without a command), what runs it on the rest of the line after the first
// word, and whether it opens a window.
struct Command {
    QStringList words;
    CommandFunction run = nullptr;
    bool alone = false;       // chosen only when nothing follows its words (the stations)
    bool opensWindow = false; // a desktop may have started it: a failure is shown in a window too
};

// The program's commands and how a window command that cannot start says so on a desktop.
struct CommandSet {
    std::vector<Command> commands;
    std::function<void(int argc, char* argv[], const QString& text)> showStartFailure;
};

// The commands that need no window.
std::vector<Command> headlessCommands();

// The one entry of the executable: the global options, the working folder's settings, then
// the command the most of whose words begin the line.
int runCommandLine(int argc, char* argv[], const CommandSet& commands);

} // namespace tovrel
