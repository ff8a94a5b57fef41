/*
 * Starts a program through QProcess without arguments; it can outlive this process.
 */
#include "shell/program_launcher.h"

#include <QProcess>

namespace tovrel {

bool ProcessLauncher::startDetached(const QString& program, const QString& workingFolder) {
    return QProcess::startDetached(program, {}, workingFolder);
}

} // namespace tovrel
