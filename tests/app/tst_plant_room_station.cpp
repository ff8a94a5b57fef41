#include "listings/totals_job.h"
#include "listings/totals_screen.h"
#include "panel/panel_screen.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "printpipe/listener_state.h"
#include "qc/qc_screen.h"
#include "shell/plant_tables.h"
#include "sim/demo_folder.h"
#include "station/main_window.h"
#include "station/pipeline_status_panel.h"
#include "station/plant_room_frame.h"
#include "station/plant_room_tools.h"
#include "station/qc_station.h"
#include "support/demo_options.h"
#include "support/no_update.h"
#include "support/scripted_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tovrel;
using Tool = PlantRoomTools::Tool;

namespace {

// The demo folder, the station clock, the listener's --today argument and the expected name
// re20240306.txt all have to agree on this day, so a change here must be carried to those
// literals.
const QDate kToday{2024, 3, 6};
// Station::loads() counts notices with exactly this text, so it must match the station's wording
// to the letter.
const QString kConnect = QStringLiteral("서버접속중...");

// The plant-room station on a demo folder, as `tovrel panel` starts it.
struct Station {
    // The helpers stand before `station` because members are built in declaration order and
    // destroyed in reverse: the station is handed them at construction and must not outlive them.
    test::ScriptedDialogs dialogs;
    FixedClock clock{QDateTime(kToday, QTime(10, 0))};
    SeededRandom random{3};
    test::NoUpdate updates;
    // A lock folder of its own for each Station, used unless the constructor is given another, so
    // stations of different tests do not refuse each other.
    QTemporaryDir locks;
    bool ended = false;
    QcStation station;

    explicit Station(const QString& work,
                     StationServices::Screen screen = StationServices::Screen::PanelStatus,
                     const QString& lockFolder = {})
        : station({work, dialogs, clock, random, &updates, nullptr,
                   lockFolder.isEmpty() ? locks.path() : lockFolder, [](int) {}, screen}) {
        // The callback captures `this`, so a Station has to stay where it was built.
        station.setOnEnd([this] { ended = true; });
    }
    // There is no null check: the tests call this only after start() has returned Running on a
    // PanelStatus station.
    panel::PanelScreen& panel() { return *station.panelScreen(); }
    // A running total, so tests take a baseline first and compare against it after the event they
    // check.
    int loads() const { return static_cast<int>(dialogs.notices().count(kConnect)); }
};

// Closes whatever modal window is open (the mix files dialog, the report's editor window)
// as a user would once they have seen it.
struct ModalCloser {
    // A modal window blocks its caller but still runs an event loop, so this timer keeps firing
    // and can close the window from inside that call.
    QTimer timer;
    int closed = 0;
    ModalCloser() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++closed;
                modal->close();
            }
        });
        timer.start(50);
    }
};

// Replays the wanted figures through the listener's own ListenerStateFile instead of writing the
// file by hand, so the format is the one the listener produces.
void writeState(const QString& path, const printpipe::ListenerState& state) {
    // Standing still at updatedAt, this clock gives the writer the time the state asks for, not
    // the real time.
    FixedClock clock(state.updatedAt);
    // The state file of a listener that has done exactly this.
    QFile::remove(path);
    printpipe::ListenerStateFile file(path, clock);
    file.setListening(state.listening, state.port);
    // linesToday = 3 with lastLine "batch" feeds "batch\n" three times. The old file is already
    // gone, so a later call with 4 means four lines, not 3 + 4.
    for (int i = 0; i < state.linesToday; ++i)
        file.lineReceived(state.lastLine.toUtf8() + '\n');
    if (state.recordsToday > 0) file.recordsStored(state.recordsToday);
    file.waitingChanged(state.waitingLines);
    file.printed(state.printerOk, state.printerError);
}

} // namespace

class PlantRoomStationTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_work = m_dir.filePath("plant");
        sim::makeDemoFolder(test::demoOptions(m_work, kToday));
    }

    void everyToolOpensAndGivesTheTimerBack_data() {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("window"); // a window stays open (else a modal one was closed)
        QTest::addColumn<QString>("title");
        QTest::newRow("기초자료") << int(Tool::BasicData) << true << QStringLiteral("기초자료");
        QTest::newRow("배합화일") << int(Tool::MixFiles) << false << QString();
        QTest::newRow("배합 조회") << int(Tool::MixBrowse) << true << QStringLiteral("번 배합재료량 조회");
        QTest::newRow("생산자료 조회")
            << int(Tool::ProductionBrowse) << true << QStringLiteral("생산자료 조회");
        QTest::newRow("생산 리스트") << int(Tool::Listing) << false << QString();
        QTest::newRow("슈퍼프린트 집계") << int(Tool::Totals) << true << QString();
        QTest::newRow("변경기록") << int(Tool::ChangeLog) << true << QStringLiteral("변경 기록");
    }

    // Each entry of the tool row opens its screen over the panel-status screen, whose timer
    // stands still meanwhile; closing the screen brings the panel-status screen back with its
    // timer running. The totals screen disables its opener while it is open.
    void everyToolOpensAndGivesTheTimerBack() {
        QFETCH(int, tool);
        QFETCH(bool, window);
        QFETCH(QString, title);
        Station s(m_work);
        QCOMPARE(s.station.start(), QcStation::Started::Running);
        // Nothing may be shown at start-up, so every message seen later in the test comes from the
        // tool.
        QVERIFY2(s.dialogs.shown().isEmpty(), qPrintable(s.dialogs.texts().join(" | ")));
        panel::PanelScreen& panel = s.panel();
        QVERIFY(panel.timer().isActive());
        QToolButton* button = s.station.plantRoom()->toolButton(Tool(tool));
        QVERIFY(button);
        // isVisibleTo() asks whether the button would show once its window does, so the result
        // does not depend on the window's own state.
        QVERIFY(button->isVisibleTo(s.station.window()));

        // Has to exist before open(): the mix files and listing tools return only after their
        // modal window is closed, and nothing else here would close it.
        ModalCloser closer;
        // Queued ahead of open(), because the question is asked while that call is still running.
        if (Tool(tool) == Tool::Listing) s.dialogs.answer(false); // print? No
        QWidget* opened = s.station.plantRoomTools()->open(Tool(tool));
        // A message with 없습니다 ("there is none") fails the row and prints the texts; the mix files
        // tool alone may show one.
        QVERIFY2(!s.dialogs.texts().join("").contains("없습니다") || Tool(tool) == Tool::MixFiles,
                 qPrintable(s.dialogs.texts().join(" | ")));
        if (window) {
            QVERIFY(opened);
            QVERIFY(opened->isVisible());
            QVERIFY(opened->isWindow());
            if (!title.isEmpty())
                QVERIFY2(opened->windowTitle().contains(title), qPrintable(opened->windowTitle()));
            QVERIFY(!panel.timer().isActive());
            QCOMPARE(panel.isEnabled(), Tool(tool) != Tool::Totals);
            // QPointer turns null when the widget is destroyed, which shows that closing the
            // window also deletes it and does not merely hide it.
            QPointer<QWidget> guard(opened);
            opened->close();
            // deleteLater() waits for an event loop to act on it, so the pending deletions are
            // delivered here by hand.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTRY_VERIFY(guard.isNull());
        } else {
            QVERIFY(!opened);
            QVERIFY(closer.closed >= 1);
        }
        QVERIFY(panel.timer().isActive());
        QVERIFY(panel.isEnabled());
        QVERIFY(!s.ended);
        // The listing file is named after the day, re + yyyyMMdd, and must exist even though
        // printing was answered with No.
        if (Tool(tool) == Tool::Listing)
            QVERIFY(QFile::exists(QDir(m_work).filePath("pdata1/re20240306.txt")));
    }

    // 슈퍼프린트 집계 works on the folder the pipeline writes and `tovrel totals` reads: each
    // option clicked on the station (the one selected at opening too) writes the same
    // RETOT.TXT as the command line and shows the same m³ total. A second click of the tool
    // brings the open screen forward instead of another copy; it has a title and sits above
    // the station's window.
    void totalsToolReadsWhatTheCommandLineReads() {
        Station s(m_work);
        QCOMPARE(s.station.start(), QcStation::Started::Running);
        QWidget* opened = s.station.plantRoomTools()->open(Tool::Totals);
        auto* screen = dynamic_cast<listings::TotalsScreen*>(opened);
        QVERIFY(screen);
        QCOMPARE(s.station.plantRoomTools()->open(Tool::Totals), opened);
        QVERIFY(!screen->windowTitle().isEmpty());
        QVERIFY(!(screen->windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(screen->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(screen->parentWidget(), s.station.window());
        QCOMPARE(screen->windowType(), Qt::Dialog); // kept above its opener

        screen->startDate()->setText("2024.03.04");
        screen->endDate()->setText("2024.03.05");
        screen->codeField()->setText("3");
        const std::pair<listings::TotalsOption, const char*> options[] = {
            {listings::TotalsOption::ByDate, "by-date"},
            {listings::TotalsOption::ByMix, "by-mix"},
            {listings::TotalsOption::MixListing, "mix"}};
        for (const auto& [option, command] : options) {
            QProcess cli;
            cli.start(QStringLiteral(TOVREL_BINARY),
                      {"--workdir", m_work, "--today", "2024.03.06", "totals", command, "--from",
                       "2024.03.04", "--to", "2024.03.05", "--code", "3"});
            QVERIFY(cli.waitForFinished(60000));
            QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
            const QStringList lines = QString::fromUtf8(cli.readAllStandardOutput()).trimmed().split(u'\n');
            QCOMPARE(lines.size(), 2);
            QVERIFY2(lines[1].toDouble() > 0, qPrintable(lines[1]));
            QFile report(lines[0]);
            QVERIFY(report.open(QIODevice::ReadOnly));
            const QByteArray expected = report.readAll();
            report.close();
            QVERIFY(QFile::remove(lines[0]));

            s.dialogs.clear();
            s.dialogs.answer(false); // print? No
            ModalCloser closer;      // the report's editor window
            QAbstractButton* button = screen->options()->button(static_cast<int>(option));
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            QVERIFY2(s.dialogs.texts() == QStringList{"인쇄하시겠습니까?"},
                     qPrintable(s.dialogs.texts().join(" | ")));
            QCOMPARE(closer.closed, 1);
            QVERIFY(report.open(QIODevice::ReadOnly));
            QCOMPARE(report.readAll(), expected);
            QCOMPARE(screen->totalField()->text(), lines[1]);
        }
        // The screen over the station's window as a plant PC shows it, wide and on a laptop.
        if (const QString shots = qEnvironmentVariable("TOVREL_SCREENSHOTS"); !shots.isEmpty()) {
            for (const QSize desktop : {QSize(1920, 1080), QSize(1366, 768)}) {
                s.station.window()->resize(std::min(1660, desktop.width()),
                                           std::min(780, desktop.height() - 40));
                QPixmap picture(desktop);
                picture.fill(QColor(0x3c, 0x46, 0x50));
                QPainter painter(&picture);
                const QRect main(QPoint(0, 0), s.station.window()->size());
                painter.drawPixmap(main.topLeft(), s.station.window()->grab());
                // The window manager's frame and title bar, which an offscreen grab lacks.
                constexpr int kTitleBar = 26;
                QRect over(QPoint(0, 0), screen->size() + QSize(2, kTitleBar + 1));
                over.moveCenter(main.center());
                painter.fillRect(over, QColor(0x5a, 0x6e, 0x8c));
                painter.setPen(Qt::white);
                painter.drawText(over.adjusted(10, 0, 0, 0).topLeft() + QPoint(0, 18), screen->windowTitle());
                painter.drawText(QPoint(over.right() - 18, over.top() + 18), QStringLiteral("✕"));
                painter.drawPixmap(over.topLeft() + QPoint(1, kTitleBar), screen->grab());
                painter.end();
                QVERIFY(picture.save(QDir(shots).filePath(
                    QStringLiteral("totals-screen-%1x%2.png").arg(desktop.width()).arg(desktop.height()))));
            }
        }
        screen->close();
    }

    // A day without its batch table: the browse window opens on an empty table made for it.
    void productionBrowseOfADayWithoutTable() {
        Station s(m_work);
        QCOMPARE(s.station.start(), QcStation::Started::Running);
        const QDate day(2023, 1, 2);
        // Changed after start(), so the station is already running when its day moves to one whose
        // table is named ds + yyMMdd, here ds230102.
        s.station.state().ddate = day;
        const QDir pdata(QDir(m_work).filePath("pdata"));
        const QStringList dayFiles{"ds230102.*", "DS230102.*"};
        // Clears any table of that day first, so a .DBF found at the end can only have been made
        // by opening the window.
        for (const QString& file : pdata.entryList(dayFiles))
            QFile::remove(pdata.filePath(file));
        QWidget* opened = s.station.plantRoomTools()->open(Tool::ProductionBrowse);
        QVERIFY2(opened, qPrintable(s.dialogs.texts().join(" | ")));
        QVERIFY(s.dialogs.shown().isEmpty());
        opened->close();
        QVERIFY(pdata.entryList(dayFiles).join(" ").contains(".DBF", Qt::CaseInsensitive));
    }

    // A tool that cannot open says why in a message and gives the timer back: the mix browse
    // with mix number 0 chosen (no mix file), and with the chosen mix file missing from mdbf1.
    void aToolThatCannotOpenSaysWhy() {
        Station s(m_work);
        QCOMPARE(s.station.start(), QcStation::Started::Running);
        const db::Connection qc = s.station.connections().connection(s.station.state().nhnd);
        // Kept so that the last line can put the mix number back for the tests that follow.
        const QString original = readPpSettings(qc, s.station.state(), 1)->sx;
        // A false result means the number was stored, hence the negation.
        QVERIFY(!setCurrentMixNumber(qc, s.station.state(), 1, 0));
        QVERIFY(!s.station.plantRoomTools()->open(Tool::MixBrowse));
        QCOMPARE(s.dialogs.shown().size(), 1);
        QCOMPARE(s.dialogs.shown().front().title, QStringLiteral("배합 조회"));
        QVERIFY(s.dialogs.shown().front().text.startsWith(QStringLiteral("현재 배합번호(0)")));
        QVERIFY(s.panel().timer().isActive());

        QVERIFY(!setCurrentMixNumber(qc, s.station.state(), 1, 9));
        const QDir mdbf1(QDir(m_work).filePath("mdbf1"));
        // Listed once, before the renames. A second listing would also match names such as
        // mdesign9.x.away, and the way back would then look for the wrong files.
        const QStringList nine = mdbf1.entryList({"mdesign9.*", "MDESIGN9.*"});
        for (const QString& file : nine)
            QVERIFY(QFile::rename(mdbf1.filePath(file), mdbf1.filePath(file + ".away")));
        // Without this the first message would still be counted and the size check below would see
        // 2.
        s.dialogs.clear();
        QVERIFY(!s.station.plantRoomTools()->open(Tool::MixBrowse));
        QCOMPARE(s.dialogs.shown().size(), 1);
        QCOMPARE(s.dialogs.shown().front().icon, Icon::Stop);
        QVERIFY(s.panel().timer().isActive());
        for (const QString& file : nine)
            QVERIFY(QFile::rename(mdbf1.filePath(file + ".away"), mdbf1.filePath(file)));
        QVERIFY(!setCurrentMixNumber(qc, s.station.state(), 1, original.toInt()));
    }

    // The pipeline's status under the panel-status screen: today's figures, red when records
    // wait or the printer fails; a record the listener stores reloads page 1 at once.
    void pipelineStatusWarnsAndRefreshes() {
        const QString stateFile = QDir(m_work).filePath(printpipe::kListenerStateFile);
        printpipe::ListenerState state;
        state.listening = true;
        state.port = "/dev/ttyS0";
        state.linesToday = 3;
        state.recordsToday = 4;
        state.lastLine = "batch";
        state.updatedAt = QDateTime(kToday, QTime(9, 59));
        writeState(stateFile, state);

        Station s(m_work);
        QCOMPARE(s.station.start(), QcStation::Started::Running);
        PipelineStatusPanel& status = *s.station.plantRoom()->pipelineStatus();
        QVERIFY(status.isVisibleTo(s.station.window()));
        QCOMPARE(
            status.summaryText(),
            QStringLiteral("포트 /dev/ttyS0 · 오늘 받은 줄 3 · 저장한 기록 4 · 저장 대기 0 · 프린터 정상"));
        QVERIFY(!status.warns());
        const int loads = s.loads();

        state.linesToday = 4;
        state.recordsToday = 8;
        state.waitingLines = 2;
        state.printerOk = false;
        state.printerError = "no paper";
        writeState(stateFile, state);
        status.reload();
        QCOMPARE(status.warningText(),
                 QStringLiteral(
                     "저장 대기 배치 2건: 서버가 응답하면 다시 저장합니다 / 프린터 출력 실패: no paper"));
        QVERIFY(status.findChild<QLabel*>("pipelineWarning")->isVisibleTo(&status));
        QCOMPARE(s.loads(), loads + 1); // page 1 loaded again for the new records
        if (const QString shots = qEnvironmentVariable("TOVREL_SCREENSHOTS"); !shots.isEmpty()) {
            s.station.window()->resize(1660, 780);
            QVERIFY(s.station.window()->grab().save(QDir(shots).filePath("plant-room-station.png")));
            QVERIFY(status.grab().save(QDir(shots).filePath("plant-room-pipeline-status.png")));
        }
        QFile::remove(stateFile);
    }

    // The listener runs in a process of its own on a pty pair, as the service runs it: a batch
    // line it receives and stores shows in the station's status panel and reloads page 1 of
    // the panel-status screen at once, without the minute timer.
    void aListenerInAnotherProcessReachesTheStation() {
        if (QStandardPaths::findExecutable("socat").isEmpty()) QSKIP("socat is not installed");
        QTemporaryDir dir;
        const QString panelA = dir.filePath("panelA"), panelB = dir.filePath("panelB");
        QProcess socat;
        socat.start("socat", {"pty,raw,echo=0,link=" + panelA, "pty,raw,echo=0,link=" + panelB});
        QVERIFY(
            QTest::qWaitFor([&] { return QFileInfo::exists(panelA) && QFileInfo::exists(panelB); }, 5000));
        const QString stateFile = QDir(m_work).filePath(printpipe::kListenerStateFile);
        QFile::remove(stateFile);

        Station s(m_work);
        QCOMPARE(s.station.start(), QcStation::Started::Running);
        PipelineStatusPanel& status = *s.station.plantRoom()->pipelineStatus();
        QVERIFY(!status.state());
        // A new plant PC: the panel says nothing came yet and how the service is started.
        QVERIFY(status.findChild<QLabel*>("pipelineSummary")->text().startsWith(u"아직 받은 줄이 없습니다"));

        QProcess listen;
        listen.setProcessChannelMode(QProcess::MergedChannels);
        listen.start(QStringLiteral(TOVREL_BINARY),
                     {"--workdir", m_work, "--today", "2024.03.06", "pipeline", "listen", "--port", panelA,
                      "--printer", dir.filePath("printer.txt")});
        QTRY_VERIFY_WITH_TIMEOUT(status.state() && status.state()->listening, 20000);
        const int loads = s.loads();
        QFile panel(panelB);
        QVERIFY(panel.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        panel.write(
            " 1 03.06 18:32   91    925-24-150       4 2.00  1.0  1.5  5.0  4.5  3.0  5.0  4.0 10.0  8.0 "
            "1943    0 1767  403  661   70    0  171    68  3.99  0.00  0.80/");
        QTRY_VERIFY_WITH_TIMEOUT(status.state()->recordsToday > 0, 20000);
        QCOMPARE(status.state()->linesToday, 1);
        QTRY_VERIFY_WITH_TIMEOUT(s.loads() > loads, 5000);
        QVERIFY2(status.summaryText().startsWith(QStringLiteral("포트 ") + panelA),
                 qPrintable(status.summaryText()));
        if (const QString shots = qEnvironmentVariable("TOVREL_SCREENSHOTS"); !shots.isEmpty())
            QVERIFY(status.grab().save(QDir(shots).filePath("plant-room-pipeline-listening.png")));

        listen.terminate(); // SIGTERM, as systemctl stop sends it
        QVERIFY(listen.waitForFinished(15000));
        QCOMPARE(listen.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!status.state()->listening, 10000);
        socat.terminate();
        socat.waitForFinished(2000);
        QFile::remove(stateFile);
    }

    // Both station kinds hold locks of their own names, so they run side by side while a
    // second copy of one is refused; F1 tells on each what runs.
    void aboutAndSingleInstancePerKind() {
        // All three stations share this folder. With the default of one folder each, the second
        // panel station would never meet the first one's lock.
        QTemporaryDir locks;
        Station panel(m_work, StationServices::Screen::PanelStatus, locks.path());
        QCOMPARE(panel.station.start(), QcStation::Started::Running);
        Station qc(m_work, StationServices::Screen::Qc, locks.path());
        QCOMPARE(qc.station.start(), QcStation::Started::Running);
        Station secondPanel(m_work, StationServices::Screen::PanelStatus, locks.path());
        QCOMPARE(secondPanel.station.start(), QcStation::Started::AlreadyRunning);
        // The whole list is compared, so the refused copy must show this message and no other.
        const QList<test::Shown> refused{{"이미 실행중인 프로그램입니다.", "중복실행", Icon::Exclamation}};
        QCOMPARE(secondPanel.dialogs.shown(), refused);

        for (Station* s : {&panel, &qc}) {
            QApplication::setActiveWindow(s->station.window());
            // The casts give both branches the common type QWidget*, which the conditional
            // operator needs for two different screen classes.
            QWidget* screen = s == &panel ? static_cast<QWidget*>(s->station.panelScreen())
                                          : static_cast<QWidget*>(s->station.screen());
            QTest::keyClick(screen, Qt::Key_F1);
            // One message in all: start-up showed none, and F1 adds the about box.
            QVERIFY2(s->dialogs.shown().size() == 1, s == &panel ? "panel" : "qc");
            const test::Shown about = s->dialogs.shown().front();
            QCOMPARE(about.title, QStringLiteral("프로그램 정보"));
            QVERIFY2(about.text.startsWith(QStringLiteral("tovrel ")), qPrintable(about.text));
            QVERIFY(about.text.contains(QDir::toNativeSeparators(m_work)));
            QVERIFY(about.text.contains(QStringLiteral("연결됨")));
            // The text that differs by kind, which proves that each station describes itself and
            // not its neighbour.
            QVERIFY(about.text.contains(s == &panel ? QStringLiteral("동하중 관리")
                                                    : QStringLiteral("생산 품질관리")));
        }
    }

    // Closing the panel-status screen ends the station.
    void closingThePanelScreenEndsTheRun() {
        Station s(m_work);
        QCOMPARE(s.station.start(), QcStation::Started::Running);
        QTest::keyClick(&s.panel(), Qt::Key_Escape);
        // Checked without waiting, so the end callback has to run while the key press is being
        // handled.
        QVERIFY(s.ended);
    }
};

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(PlantRoomStationTest)
#include "tst_plant_room_station.moc"
