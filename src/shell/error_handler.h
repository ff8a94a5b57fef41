#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace tovrel {

class Dialogs;
class RunCleanup;

// The message body of the global error handler, its seven lines joined by carriage returns.
QString errChkText(int number, const QString& message, const QString& statement, const QString& routine,
                   int line);

inline const QString kErrChkTitle = QStringLiteral("작업오류");

// The global error handler: every error no routine handles ends the run here after one
// message. `endProcess` is std::_Exit in the application; tests replace it.
class ErrorHandler {
public:
    ErrorHandler(Dialogs& dialogs, RunCleanup& cleanup, std::function<void(int)> endProcess);

    [[noreturn]] void err_chk(int number, const QString& message, const QString& statement,
                              const QString& routine, int line);
    // The same for an exception caught at the event loop (a LocatedError carries its own
    // statement, line and routine; anything else reports what it can).
    [[noreturn]] void handle(const std::exception_ptr& error);

    // The shutdown handler: the same clean-up, no message.
    [[noreturn]] void CLOSE_CHK();

private:
    Dialogs& m_dialogs;
    RunCleanup& m_cleanup;
    std::function<void(int)> m_endProcess;
    bool m_inHandler = false;
};

} // namespace tovrel
