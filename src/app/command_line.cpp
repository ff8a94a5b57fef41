/*
 * Creates the Qt core application, prints one fixed word and returns 0.
 */
#include "app/command_line.h"

#include <QCoreApplication>
#include <cstdio>

namespace tovrel {

int runCommandLine(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    std::puts("tovrel");
    return 0;
}

} // namespace tovrel
