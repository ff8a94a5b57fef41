/*
 * Runs rep_prt over small capture files in a temporary folder, and delay_time against a clock
 * moved by hand. The bytes go in through a file; lines come back through a callback, messages
 * through the scripted dialogs and the byte count through an optional hook, so each test collects
 * its results in local variables.
 */
#include "printpipe/capture_replay.h"
#include "printpipe/delay_time.h"

#include "platform/core/clock.h"
#include "support/scripted_dialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using namespace tovrel::printpipe;

class TestCaptureReplay : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;

    // Each call truncates and rewrites the same file, so a capture lasts only until the next call.
    // The QFile destructor closes it on return, which flushes the bytes before rep_prt reads them.
    QString captureOf(const QByteArray& bytes) {
        const QString path = m_folder.filePath("REPORT0.txt");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

private slots:
    void cutsLinesAtSlashes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<int>("messages"); // bytes dropped are said once a minute
        // A line needs its closing slash: the text after the last one is not dispatched.
        QTest::newRow("three texts, two slashes")
            << QByteArray("one/two/three") << QList<QByteArray>{"one\n", "two\n"} << 0;
        QTest::newRow("empty lines") << QByteArray("//") << QList<QByteArray>{"\n", "\n"} << 0;
        QTest::newRow("255 fit") << QByteArray(255, 'x') + "/"
                                 << QList<QByteArray>{QByteArray(255, 'x') + "\n"} << 0;
        QTest::newRow("a NUL becomes a blank, columns kept")
            << QByteArray("ab\0c/", 5) << QList<QByteArray>{"ab c\n"} << 0;
        // y and z are dropped with one message, yet the slash still ends the line at 255 bytes and
        // the next line starts clean.
        QTest::newRow("two bytes too many")
            << QByteArray(255, 'x') + "yz/a/" << QList<QByteArray>{QByteArray(255, 'x') + "\n", "a\n"} << 1;
        QTest::newRow("a flood of noise, said once") << QByteArray(5000, 'x') << QList<QByteArray>{} << 1;
    }
    void cutsLinesAtSlashes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(int, messages);
        test::ScriptedDialogs dialogs;
        QList<QByteArray> dispatched;
        QString count;
        QVERIFY(rep_prt(captureOf(bytes), [&](const QByteArray& line) { dispatched << line; }, dialogs,
                        {[&](const QString& text) { count = text; }, {}}));
        QCOMPARE(dispatched, lines);
        QCOMPARE(dialogs.shown().size(), messages);
        for (const auto& shown : dialogs.shown())
            QCOMPARE(shown.text, QStringLiteral("한줄 단위 확인 에라 ...."));
        // The total covers slashes and dropped bytes too: 260 for the row with two bytes too many.
        QCOMPARE(count, QStringLiteral(" 총  :%1바이트").arg(bytes.size(), 10));
    }

    void escStopsAfterTheCurrentByte() {
        test::ScriptedDialogs dialogs;
        QList<QByteArray> dispatched;
        int bytesRead = 0;
        // The stop hook is asked after a byte is handled: its fourth call follows the second
        // slash, so b is still dispatched and c is not.
        rep_prt(captureOf("a/b/c/"), [&](const QByteArray& line) { dispatched << line; }, dialogs,
                {{}, [&] { return ++bytesRead == 4; }});
        QCOMPARE(dispatched, (QList<QByteArray>{"a\n", "b\n"}));
    }

    void missingCaptureIsReported() {
        test::ScriptedDialogs dialogs;
        QVERIFY(!rep_prt(
            m_folder.filePath("none.txt"), [](const QByteArray&) { QFAIL("no line"); }, dialogs));
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown().front().text, QStringLiteral("화일 열기 에라 ...."));
    }

    void delayWaitsOnTheClock() {
        FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
        int idles = 0;
        // Only this callback moves the clock: 0.5, 1.0 and 1.5 s make three calls, and reaching
        // the delay exactly ends the wait.
        delay_time(1.5, clock, [&] {
            ++idles;
            clock.set(clock.now().addMSecs(500));
        });
        QCOMPARE(idles, 3);
    }
};

QTEST_GUILESS_MAIN(TestCaptureReplay)
#include "tst_capture_replay.moc"
