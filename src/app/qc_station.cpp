/*
 * Command entry points that return 0; runQcStation first passes its invocation to
 * requireWorkFolder, the others read nothing.
 */
#include "app/commands.h"

namespace tovrel {

int runQcStation(int, char*[], const Invocation& inv) {
    requireWorkFolder(inv);
    return 0;
}

int runDemoCommand(int, char*[], const Invocation&) { return 0; }
int runDbCommand(int, char*[], const Invocation&) { return 0; }
int runConfigCommand(int, char*[], const Invocation&) { return 0; }

} // namespace tovrel
