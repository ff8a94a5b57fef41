/*
 * Turns an unhandled error into one message and the end of the process. handle unpacks the
 * exception and passes its parts to err_chk, which shows the text of errChkText, runs the clean-up
 * and exits with 1; CLOSE_CHK takes the same way out without a message and exits with 0.
 */
#include "shell/error_handler.h"

#include "platform/core/dialogs.h"
#include "platform/core/located_error.h"
#include "shell/run_cleanup.h"

#include <QStringList>
#include <cstdlib>

namespace tovrel {

QString errChkText(int number, const QString& message, const QString& statement, const QString& routine,
                   int line) {
    const QStringList lines = {
        QStringLiteral("이 상  번 호: ") + QString::number(number),
        QStringLiteral("이 상  내 용: ") + message,
        QStringLiteral("발 생  라 인: ") + statement.trimmed().left(40).trimmed(),
        QStringLiteral("행   번   호: ") + QString::number(line),
        QStringLiteral("프로그램이름: ") + routine,
        QString(),
        QStringLiteral("※ 이 내용을 알려주세요 ※"),
    };
    return lines.join(u'\r');
}

ErrorHandler::ErrorHandler(Dialogs& dialogs, RunCleanup& cleanup, std::function<void(int)> endProcess)
    : m_dialogs(dialogs), m_cleanup(cleanup), m_endProcess(std::move(endProcess)) {}

void ErrorHandler::err_chk(int number, const QString& message, const QString& statement,
                           const QString& routine, int line) {
    // An error raised while the handler itself runs (in a clean-up step, say) must not
    // show a second message.
    if (!m_inHandler) {
        // Set before the message is shown, so an error arriving while it is open goes straight to
        // the clean-up. It is not reset, as the process ends here.
        m_inHandler = true;
        m_dialogs.message(errChkText(number, message, statement, routine, line), kErrChkTitle, Icon::Stop);
    }
    m_cleanup.run();
    m_endProcess(1);
    // Reached only when m_endProcess returns; it keeps the noreturn promise. _Exit runs no
    // destructors or atexit handlers, so the clean-up has to come before it.
    std::_Exit(1);
}

void ErrorHandler::handle(const std::exception_ptr& error) {
    try {
        // Needs a non-null pointer; rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const LocatedError& e) {
        err_chk(e.number(), e.message(), e.statement(), e.routine(), e.line());
    } catch (const std::exception& e) {
        err_chk(0, QString::fromLocal8Bit(e.what()), QString(), QString(), 0);
    } catch (...) {
        err_chk(0, QStringLiteral("unknown error"), QString(), QString(), 0);
    }
}

void ErrorHandler::CLOSE_CHK() {
    m_cleanup.run();
    m_endProcess(0);
    std::_Exit(0);
}

} // namespace tovrel
