#pragma once

#include <QString>

namespace tovrel {

class Clock;
class Dialogs;
class ProgramLauncher;
class UpdateSource;
class WorkFolder;

// The update check at every start: the version published for the program against the one
// recorded in "SampleApp.ini" (section "Main"), then the notice "update.dat" that the
// updater may have left (docs/update.md).

enum class UpdateOutcome {
    GoOn,           // no update due: the start goes on
    EndApplication, // the updater runs: the caller ends the run with its shutdown clean-up
};

struct UpdateCheck {
    const WorkFolder& work;
    Dialogs& dialogs;
    const Clock& clock;
    UpdateSource& source;
    ProgramLauncher& launcher;
};

// The whole step of the start-up: checkfornewversion, then the update notice, shown once.
UpdateOutcome sampleappmain(const UpdateCheck& check);

// Records today as the last check, asks the source for the published version and, when it
// differs from the recorded one, records it, tells the user and starts the updater.
UpdateOutcome checkfornewversion(const UpdateCheck& check);

// The updater in the working folder: "appupdate.exe", else (on this system) "appupdate";
// empty when there is none.
QString findUpdater(const WorkFolder& work);

} // namespace tovrel
