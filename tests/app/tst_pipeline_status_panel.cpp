/*
 * Shows the pipeline status panel a state file and a fixed time, and checks what it makes of them:
 * state, look and label texts. stateFile builds the file of a healthy listener, and each data row
 * changes only the fields its case is about. The clock is as much an input as the file, since
 * silence is the distance between the last line and now. Labels are found by object name, so
 * renaming one in the panel breaks these tests.
 */
#include "platform/core/clock.h"
#include "printpipe/listener_state.h"
#include "station/pipeline_status_panel.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace tovrel;
using State = PipelineStatusPanel::State;
using Look = PipelineStatusPanel::Look;

namespace {

// The day of the times in stateFile. The two have to move together, or the last line would no
// longer be from today.
const QDate kToday{2024, 3, 6};

// The state file of a listener that runs on /dev/ttyS0 and took its last line at 09:55,
// with `changes` on top, as the pipeline writes it.
QJsonObject stateFile(const QJsonObject& changes) {
    // Line received at 09:55:00, batch stored at 09:55:02: the two seconds let the summary check
    // tell the stored time from the received one.
    QJsonObject o{{"day", "2024-03-06"},
                  {"listening", true},
                  {"port", "/dev/ttyS0"},
                  {"lines_today", 12},
                  {"records_today", 44},
                  {"waiting_lines", 0},
                  {"printer_ok", true},
                  {"printer_error", ""},
                  {"last_line", " 1 03.06 09:55   91    925-24-150/"},
                  {"last_line_at", "2024-03-06T09:55:00"},
                  {"set_aside_entries", 0},
                  {"capture_ok", true},
                  {"capture_error", ""},
                  {"noise_today", 0},
                  {"from_snapshot", false},
                  {"last_stored_line", " 1 03.06 09:55   91    925-24-150/"},
                  {"last_stored_at", "2024-03-06T09:55:02"},
                  {"updated_at", "2024-03-06T09:55:02"}};
    // insert replaces the value of a key that is already there, so an empty `changes` leaves the
    // healthy file as it is.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// A label that is missing or hidden reads as empty, so an expected empty warning is met by a
// hidden label too. isVisibleTo asks about visibility within the panel, whether or not the window
// itself is on screen.
QString labelText(const PipelineStatusPanel& panel, const char* name) {
    const QLabel* label = panel.findChild<QLabel*>(QLatin1String(name));
    return label && label->isVisibleTo(&panel) ? label->text() : QString();
}

} // namespace

class PipelineStatusPanelTest : public QObject {
    Q_OBJECT

private slots:
    // Each state of the pipeline as the plant room sees it: its words, its colour and what
    // to do. Silence counts only while the plant works (07:00–19:00 by default).
    void eachState_data() {
        // False means that no state file is written at all; `changes` then has no effect.
        QTest::addColumn<bool>("file");
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QTime>("now");
        // State and look are kept as plain ints in the table and cast back where the enum is
        // needed.
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("look");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("warning"); // the warning line, or a part of it

        QTest::newRow("never ran") << false << QJsonObject{} << QTime(10, 0) << int(State::NeverRan)
                                   << int(Look::Neutral) << "수신 기록 없음"
                                   << "";
        // The file is still valid JSON; a day that is no date is enough to make it unreadable.
        QTest::newRow("unreadable") << true << QJsonObject{{"day", "garbled"}} << QTime(10, 0)
                                    << int(State::Unreadable) << int(Look::Warning) << "상태 파일 오류"
                                    << "";
        QTest::newRow("receiving") << true << QJsonObject{} << QTime(10, 0) << int(State::Receiving)
                                   << int(Look::Good) << "수신 중"
                                   << "";
        QTest::newRow("stopped") << true << QJsonObject{{"listening", false}} << QTime(10, 0)
                                 << int(State::Stopped) << int(Look::Warning) << "수신 멈춤"
                                 << "수신 멈춤: 서비스가 판넬 줄을 받지 않습니다";
        // From 09:55 to 10:26 is 31 minutes, one more than the limit. The next row stops at
        // exactly 30, which still counts as receiving.
        QTest::newRow("silent") << true << QJsonObject{} << QTime(10, 26) << int(State::Silent)
                                << int(Look::Warning) << "수신 없음"
                                << "30분 넘게 판넬에서 받은 줄이 없습니다 (마지막 09:55)";
        QTest::newRow("silent at 30 minutes is not yet")
            << true << QJsonObject{} << QTime(10, 25) << int(State::Receiving) << int(Look::Good) << "수신 중"
            << "";
        // The last line is more than nine hours old, but 19:30 lies after the working hours, so
        // the panel doesn't warn.
        QTest::newRow("quiet after working hours")
            << true << QJsonObject{} << QTime(19, 30) << int(State::Receiving) << int(Look::Good) << "수신 중"
            << "";
        // The last line is from the evening before and work began 45 minutes ago. The warning then
        // speaks of today instead of naming a last time.
        QTest::newRow("no line yet this morning")
            << true << QJsonObject{{"last_line_at", "2024-03-05T18:40:00"}} << QTime(7, 45)
            << int(State::Silent) << int(Look::Warning) << "수신 없음"
            << "오늘 판넬에서 받은 줄이 없습니다";
        // State and look are separate: here and in the three rows below, lines still come in and
        // the badge stays the same, while the look turns to alarm and the warning names the
        // trouble.
        QTest::newRow("waiting records") << true << QJsonObject{{"waiting_lines", 2}} << QTime(10, 0)
                                         << int(State::Receiving) << int(Look::Alarm) << "수신 중"
                                         << "저장 대기 배치 2건: 서버가 응답하면 다시 저장합니다";
        QTest::newRow("set-aside entries")
            << true << QJsonObject{{"set_aside_entries", 3}} << QTime(10, 0) << int(State::Receiving)
            << int(Look::Alarm) << "수신 중"
            << "보류된 기록 3건: 데이터베이스가 받지 않았습니다 (확인: tovrel pipeline spool list)";
        QTest::newRow("printer failure")
            << true << QJsonObject{{"printer_ok", false}, {"printer_error", "no paper"}} << QTime(10, 0)
            << int(State::Receiving) << int(Look::Alarm) << "수신 중"
            << "프린터 출력 실패: no paper";
        QTest::newRow("capture not written")
            << true << QJsonObject{{"capture_ok", false}, {"capture_error", "disk full"}} << QTime(10, 0)
            << int(State::Receiving) << int(Look::Alarm) << "수신 중"
            << "수집 파일을 쓰지 못했습니다: disk full";
        // Unlike the troubles above, this one has a state and a badge of its own.
        QTest::newRow("from snapshot") << true << QJsonObject{{"from_snapshot", true}} << QTime(10, 0)
                                       << int(State::FromSnapshot) << int(Look::Warning) << "서버 없이 출력"
                                       << "QC 서버 응답 없음: 설정 사본으로 출력 중";
    }
    void eachState() {
        QFETCH(bool, file);
        QFETCH(QJsonObject, changes);
        QFETCH(QTime, now);
        QFETCH(int, state);
        QFETCH(int, look);
        QFETCH(QString, badge);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(printpipe::kListenerStateFile);
        if (file) {
            // Leaving this block closes the file and so writes it out before the panel is made.
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QJsonDocument(stateFile(changes)).toJson());
        }
        FixedClock clock(QDateTime(kToday, now));
        QWidget window;
        // The window owns the panel and deletes it. The clock is declared before the window and so
        // outlives both. The empty braces leave the silence limit and the working hours at their
        // defaults.
        auto* panel = new PipelineStatusPanel(path, clock, {}, &window);
        (new QVBoxLayout(&window))->addWidget(panel);
        window.resize(1300, window.sizeHint().height());
        window.show();

        QCOMPARE(int(panel->currentState()), state);
        QCOMPARE(int(panel->look()), look);
        QCOMPARE(labelText(*panel, "pipelineState"), badge);
        // An empty warning needs its own comparison, since every text contains the empty string.
        if (warning.isEmpty()) {
            QCOMPARE(labelText(*panel, "pipelineWarning"), QString());
        } else {
            QVERIFY2(labelText(*panel, "pipelineWarning").contains(warning),
                     qPrintable(labelText(*panel, "pipelineWarning")));
            // The colour is looked up from the expected look, so the warning line has to follow
            // the look and not just show some text.
            const QString style = panel->findChild<QLabel*>("pipelineWarning")->styleSheet();
            QVERIFY2(style.contains(PipelineStatusPanel::colourOf(Look(look)).name()), qPrintable(style));
        }
        // Something readable in every state: what to do when it never ran, else the figures.
        const QString summary = labelText(*panel, "pipelineSummary");
        if (State(state) == State::Unreadable) {
            QVERIFY2(summary.contains("을(를) 읽을 수 없습니다"), qPrintable(summary));
        } else if (!file) {
            // The command is expected with this test's folder in it; systemd-escape stays as text,
            // for the shell to run when the command is pasted.
            QVERIFY2(summary.contains("systemctl enable --now tovrel-pipeline@$(systemd-escape --path " +
                                      QDir::toNativeSeparators(dir.path()) + ").service"),
                     qPrintable(summary));
        } else {
            // 12 and 44 are the figures of stateFile. A new row that changes them would fail here.
            QVERIFY2(summary.contains("오늘 받은 줄 12 · 저장한 기록 44"), qPrintable(summary));
            QVERIFY(labelText(*panel, "pipelineLastLine").contains("마지막 저장 배치 2024.03.06 09:55:02"));
        }
        // One picture per state; the rows that only prove a boundary look like "receiving".
        if (const QString shots = qEnvironmentVariable("TOVREL_SCREENSHOTS");
            !shots.isEmpty() && !badge.isEmpty() &&
            (state != int(State::Receiving) || !warning.isEmpty() ||
             QTest::currentDataTag() == QByteArray("receiving"))) {
            // The row's name becomes the file name: "printer failure" is saved as
            // pipeline-status-printer-failure.png.
            const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
            QVERIFY(panel->grab().save(QDir(shots).filePath("pipeline-status-" + name + ".png")));
        }
    }

    // Silence comes with time alone: the same file, looked at again later, warns.
    void silenceComesWithTime() {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(printpipe::kListenerStateFile);
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(stateFile({})).toJson());
        // Without this the text could still sit in the buffer when the panel reads the file.
        out.close();
        FixedClock clock(QDateTime(kToday, QTime(10, 0)));
        // A limit of 45 minutes and working hours from 6 to 22, in place of the defaults.
        PipelineStatusPanel panel(path, clock, {45, QTime(6, 0), QTime(22, 0)});
        QCOMPARE(panel.currentState(), State::Receiving);
        // 10:00 was 5 minutes after the last line, 10:41 is 46 minutes after it and so past the
        // limit of 45. The file is not touched in between.
        clock.set(QDateTime(kToday, QTime(10, 41)));
        panel.reload();
        QCOMPARE(panel.currentState(), State::Silent);
        // The default of 30 minutes would have warned by now as well; the number in the text shows
        // that the given limit is used.
        QVERIFY(panel.warningText().startsWith("45분 넘게"));
    }
};

// The panel is a widget, so this test needs the full GUI application.
QTEST_MAIN(PipelineStatusPanelTest)
#include "tst_pipeline_status_panel.moc"
