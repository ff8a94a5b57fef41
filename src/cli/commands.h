#pragma once

#include "shell/settings.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace tovrel {

// What the command line gave: the working folder (absolute), the seed, the command's own
// arguments, and the working folder's settings, read before any command opens anything.
struct Invocation {
    QString workdir;
    Settings settings;
    quint64 seed = 0;
    bool seedGiven = false;
    QDate today; // --today: the start-up date; invalid: the system's
    QStringList args;
};

// The start-up date of the run: --today, else the system's.
QDate startDay(const Invocation& inv);

// A wrong argument: reported on stderr with exit code 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Takes "--name VALUE" out of args; empty when absent.
QString takeOption(QStringList& args, const QString& name);
bool takeFlag(QStringList& args, const QString& name);
void expectNoMoreArguments(const QStringList& args);
// "--date yyyy.mm.dd" of `command` ("qc query"): the day, or `fallback` when the option is
// absent; without a fallback the option is required.
QDate takeDateOption(QStringList& args, const QString& command, const QDate& fallback = {});
// "--unit 1|2"; 1 when absent.
int takeUnitOption(QStringList& args);
// Fails with a clear text unless the working folder exists.
void requireWorkFolder(const Invocation& inv);

// Fails as a usage error (exit code 2) when a screen cannot be shown: no display and no
// QT_QPA_PLATFORM chosen, where Qt would abort.
void requireDisplay();

// How the error and shutdown handlers of a GUI run end the process.
[[noreturn]] void endProcess(int code);

int runScreenCommand(int argc, char* argv[], const Invocation& inv);
int runPanelCommand(int argc, char* argv[], const Invocation& inv);
int runDemoCommand(int argc, char* argv[], const Invocation& inv);
int runDbCommand(int argc, char* argv[], const Invocation& inv);
int runConfigCommand(int argc, char* argv[], const Invocation& inv);
int runQcCommand(int argc, char* argv[], const Invocation& inv);
int runPipelineCommand(int argc, char* argv[], const Invocation& inv);
int runPanelReportCommand(int argc, char* argv[], const Invocation& inv);
int runChartCommand(int argc, char* argv[], const Invocation& inv);
int runReportCommand(int argc, char* argv[], const Invocation& inv);
int runListingCommand(int argc, char* argv[], const Invocation& inv);
int runTotalsCommand(int argc, char* argv[], const Invocation& inv);
int runLogCommand(int argc, char* argv[], const Invocation& inv);
int runServeCommand(int argc, char* argv[], const Invocation& inv);
int runHeadOfficeCommand(int argc, char* argv[], const Invocation& inv);

} // namespace tovrel
