#pragma once

#include <QString>

namespace tovrel {

// The name of the operating system's user running the program (USER on Linux, USERNAME
// on Windows, else the account's name); "?" when nothing says.
QString osUserName();
// The machine's name on the network.
QString machineName();

} // namespace tovrel
