#pragma once

#include <QString>

namespace tovrel {

// A station or screen that cannot start tells it in a window as well as on stderr: started
// from a desktop entry nobody reads stderr. Nothing is shown without a display, on the
// offscreen platform (tests) or with TOVREL_DIALOGS=console.
void showStartFailure(int argc, char* argv[], const QString& text);

} // namespace tovrel
