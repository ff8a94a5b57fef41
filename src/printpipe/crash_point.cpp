/*
 * Reads TOVREL_CRASH_AT once, on the first call, and ends the process with SIGKILL at the chosen
 * pass of the named place.
 */
#include "printpipe/crash_point.h"

#include <QByteArray>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace tovrel::printpipe {
namespace {

struct CrashAt {
    QByteArray name;
    int passes = 1;
};

CrashAt crashAt() {
    CrashAt at;
    const QByteArray value = qgetenv("TOVREL_CRASH_AT");
    const qsizetype colon = value.indexOf(':');
    at.name = colon < 0 ? value : value.left(colon);
    // Text that is no number gives 0, which acts like 1.
    if (colon >= 0) at.passes = value.mid(colon + 1).toInt();
    return at;
}

} // namespace

void crashPoint(const char* name) {
    static const CrashAt at = crashAt();
    if (at.name.isEmpty() || at.name != name) return;
    static int passed = 0;
    // Only passes of the matching name are counted: with "name:3" the first two return here and
    // the third goes on to the kill.
    if (++passed < at.passes) return;
    ::kill(::getpid(), SIGKILL);
}

} // namespace tovrel::printpipe
