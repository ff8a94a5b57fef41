/*
 * Runs the built program as a child process and collects its exit code and both outputs, so that
 * tests can check it from outside.
 */
#include "support/tovrel_process.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace tovrel::test {

Run runTovrel(const QString& workdir, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These replace values of the same name inherited from the test's environment.
    env.insert("TOVREL_DIALOGS", "console");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TOVREL_BINARY), QStringList{"--workdir", workdir} + arguments);
    Run run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        run.err = QStringLiteral("timed out");
        return run;
    }
    // exitCode() means something only after a normal exit, so a crash is reported as -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace tovrel::test
