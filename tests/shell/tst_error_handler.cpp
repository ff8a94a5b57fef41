/*
 * Checks how a failure becomes one message and an ended run. The handler gets dialogs that record
 * what is shown, a RunCleanup with marker steps, and an end callback that throws Ended, so control
 * comes back to the test instead of leaving the process. The tests then compare the shown text,
 * the steps that ran and the exit code.
 */
#include "platform/core/located_error.h"
#include "shell/error_handler.h"
#include "shell/run_cleanup.h"
#include "support/scripted_dialogs.h"

#include <QTest>

using namespace tovrel;

namespace {

// Thrown by the end callback in place of a real exit; it carries the exit code through the handler
// to the test's catch.
struct Ended {
    int code;
};

// A statement that fails somewhere deep in a routine.
[[noreturn]] void 조회_실패() {
    // The message is to show this statement trimmed and then cut to 40 characters, so it needs
    // blanks at both ends and more than 40 characters between them.
    throw LocatedError(
        1526, QStringLiteral("Connectivity error: [Microsoft]"),
        QStringLiteral("   select * from ds1000000 where date = ? and bp = ? and gubun = 1 order by time  "));
}

} // namespace

class TestErrorHandler : public QObject {
    Q_OBJECT
private slots:
    void textHasTheSevenParts() {
        const QString text = errChkText(12, QStringLiteral("변수를 찾을 수 없음"),
                                        QStringLiteral("  x = y + 1  "), QStringLiteral("조회"), 40);
        QCOMPARE(text, QStringLiteral(
                           "이 상  번 호: 12\r이 상  내 용: 변수를 찾을 수 없음\r발 생  라 인: x = y + 1\r"
                           "행   번   호: 40\r프로그램이름: 조회\r\r※ 이 내용을 알려주세요 ※"));
    }

    // The statement, its line and the routine come from the error itself; the clean-up runs
    // once and the run ends, after exactly one message.
    void thrownErrorReachesTheHandler() {
        test::ScriptedDialogs dialogs;
        RunCleanup cleanup;
        QStringList steps;
        cleanup.add("marker", [&] { steps << "marker"; });
        // Stands between two good steps: its exception must not keep "connections" from running.
        cleanup.add("tables", [&] { throw std::runtime_error("a clean-up step may fail"); });
        cleanup.add("connections", [&] { steps << "connections"; });
        ErrorHandler handler(dialogs, cleanup, [](int code) { throw Ended{code}; });

        try {
            조회_실패();
        } catch (...) {
            try {
                handler.handle(std::current_exception());
            } catch (const Ended& ended) {
                QCOMPARE(ended.code, 1);
            }
        }
        QCOMPARE(dialogs.shown().size(), 1);
        const test::Shown& shown = dialogs.shown().first();
        QCOMPARE(shown.title, QStringLiteral("작업오류"));
        const QStringList lines = shown.text.split(u'\r');
        // Six carriage returns give seven pieces; the sixth is empty, from the double \r before
        // the closing line.
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0], QStringLiteral("이 상  번 호: 1526"));
        QCOMPARE(lines[2], QStringLiteral("발 생  라 인: select * from ds1000000 where date = ? a"));
        QVERIFY(lines[3].startsWith(QStringLiteral("행   번   호: ")));
        QVERIFY(lines[3].section(QStringLiteral(": "), 1).toInt() > 0);
        QVERIFY2(lines[4].endsWith(QStringLiteral("조회_실패")), qPrintable(lines[4]));
        QCOMPARE(steps, (QStringList{"marker", "connections"}));
        QVERIFY(cleanup.hasRun());
    }

    void shutdownHandlerCleansUpWithoutMessage() {
        test::ScriptedDialogs dialogs;
        RunCleanup cleanup;
        int runs = 0;
        cleanup.add("marker", [&] { ++runs; });
        ErrorHandler handler(dialogs, cleanup, [](int code) { throw Ended{code}; });
        for (int i = 0; i < 2; ++i) {
            try {
                handler.CLOSE_CHK();
            } catch (const Ended& ended) {
                QCOMPARE(ended.code, 0);
            }
        }
        // The second CLOSE_CHK finds the clean-up already done, so the count stays at 1.
        QCOMPARE(runs, 1);
        QVERIFY(dialogs.shown().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestErrorHandler)
#include "tst_error_handler.moc"
