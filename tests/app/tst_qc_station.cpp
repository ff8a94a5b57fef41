#include "cli/station_application.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "qc/qc_grid_model.h"
#include "qc/qc_screen.h"
#include "shell/program_launcher.h"
#include "shell/update_source.h"
#include "sim/demo_folder.h"
#include "station/main_window.h"
#include "station/qc_station.h"
#include "support/demo_options.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;

namespace {

struct Ended {
    int code;
};

class Published final : public UpdateSource {
public:
    explicit Published(double version) : m_version(version) {}
    double publishedVersion(const QString&, const QString&, const QString&) override { return m_version; }

private:
    double m_version;
};

class RecordingLauncher final : public ProgramLauncher {
public:
    bool startDetached(const QString& program, const QString&) override {
        started.append(program);
        return true;
    }
    QStringList started;
};

QString tovrelBinary() {
    return QStringLiteral(TOVREL_BINARY);
}

// A station process with console dialogs and its own runtime folder for the lock.
QProcess* startStation(const QString& workdir, const QString& runtime, QObject* parent) {
    auto* process = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TOVREL_DIALOGS", "console");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", runtime);
    process->setProcessEnvironment(env);
    process->start(tovrelBinary(), {"--workdir", workdir});
    return process;
}

// True once the QC station's lock file in `runtime` names `process` as its holder: that copy
// has got past its one-copy check and runs.
bool holdsStationLock(const QString& runtime, const QProcess& process) {
    const QLockFile lock(QDir(runtime).filePath(QcStation::lockName(StationServices::Screen::Qc) + ".lock"));
    qint64 pid = 0;
    QString host, application;
    return lock.getLockInfo(&pid, &host, &application) && pid == process.processId();
}

} // namespace

class TestQcStation : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_work;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_work = m_dir.filePath("plant");
        sim::makeDemoFolder(test::demoOptions(m_work, QDate::currentDate()));
    }

    // The whole start-up on the demo folder: the main window, the run-wide values, both
    // connections, the QC screen; a query loads; every way out cleans up.
    void startsLoadsAndCleansUp() {
        test::ScriptedDialogs dialogs;
        FixedClock clock(QDateTime(QDate::currentDate(), QTime(23, 59, 50)));
        SeededRandom random(3);
        Published updates(0);
        QTemporaryDir locks;
        QcStation station({m_work, dialogs, clock, random, &updates, nullptr, locks.path(),
                           [](int code) { throw Ended{code}; }});
        QCOMPARE(station.start(), QcStation::Started::Running);
        QVERIFY2(dialogs.shown().isEmpty(), qPrintable(dialogs.texts().join(" | ")));

        // On the 1920 × 1080 screen of this test the plant's own size.
        QCOMPARE(station.window()->size(), QSize(1660, 780));
        QCOMPARE(station.window()->windowTitle(), QStringLiteral("qonaSystemViewer"));
        RunState& state = station.state();
        QCOMPARE(state.connck, 0);
        QVERIFY(state.nhnd > 0 && state.nhnd2 > 0);
        QCOMPARE(state.nhnd1, state.nhnd);
        QCOMPARE(state.sha_d, QStringLiteral("D:"));
        QCOMPARE(state.def_dir, QStringLiteral("util_pro\\zkchul\\bp1\\"));
        QCOMPARE(state.lcdsfname,
                 QStringLiteral("PDATA\\DS") + QDate::currentDate().toString("yyMMdd") + ".DBF");
        QCOMPARE(state.V_법인코드, QStringLiteral("159"));
        QVERIFY(state.tovrel != nullptr);

        qc::QcScreen& screen = *station.screen();
        QCOMPARE(screen.objectName(), QStringLiteral("TestCom"));
        // A run still open after midnight keeps its start day's file names.
        clock.set(QDateTime(QDate::currentDate().addDays(1), QTime(0, 0, 5)));
        // The plant may have rested today (a Sunday): take the last day with production.
        for (int back = 0; back < 3 && screen.model().rowCount() == 0; ++back) {
            screen.dateField().setDate(QDate::currentDate().addDays(-back));
            screen.pressProductionQuery();
        }
        QCOMPARE(state.lcdsfname,
                 QStringLiteral("PDATA\\DS") + QDate::currentDate().toString("yyMMdd") + ".DBF");
        QVERIFY(screen.model().rowCount() > 0);
        QVERIFY2(screen.text().contains(QStringLiteral(" 일자 조회 작업종료\r")), qPrintable(screen.text()));
        QCOMPARE(state.o_bno, 1);

        // The screen as the QC clerk sees it, on a wide screen and on a 1366 × 768 laptop
        // (a taskbar takes 40 pixels), scrolled to the input columns.
        const QString screenshots = qEnvironmentVariable("TOVREL_SCREENSHOTS");
        if (!screenshots.isEmpty()) {
            QDir().mkpath(screenshots);
            screen.model().setData(screen.model().index(0, qc::QcGridModel::Test28), 27.5, Qt::EditRole);
            screen.model().setData(screen.model().index(1, qc::QcGridModel::G1), 9999.0, Qt::EditRole);
            QVERIFY(station.window()->grab().save(QDir(screenshots).filePath("qc-screen.png")));
            station.window()->fitInto(QRect(0, 0, 1366, 728));
            QCoreApplication::processEvents();
            screen.grid().scrollTo(screen.model().index(0, qc::QcGridModel::Spare4));
            QVERIFY(station.window()->grab().save(QDir(screenshots).filePath("qc-screen-1366.png")));
        }

        const QString marker = station.drives().local(QStringLiteral("c:\\통합관리\\KS.$$$"));
        QDir().mkpath(QFileInfo(marker).absolutePath());
        QFile(marker).open(QIODevice::WriteOnly);
        QVERIFY(QFile::exists(marker));
        station.cleanUp();
        QVERIFY(!QFile::exists(marker));
        QVERIFY(!station.connections().isOpen(state.nhnd));
    }

    // The window keeps the plant's 1660 × 780 where the screen's free area holds it with its
    // frame, and takes that area less the frame on a smaller screen.
    void windowFitsTheScreen_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("window");
        QTest::newRow("1920 x 1080, taskbar")
            << QRect(0, 0, 1920, 1040) << QMargins() << QRect(130, 130, 1660, 780);
        QTest::newRow("1920 x 1080, framed")
            << QRect(0, 0, 1920, 1080) << QMargins(1, 24, 1, 1) << QRect(130, 161, 1660, 780);
        QTest::newRow("1366 x 768, taskbar")
            << QRect(0, 0, 1366, 728) << QMargins() << QRect(0, 0, 1366, 728);
        QTest::newRow("1366 x 768, framed")
            << QRect(0, 0, 1366, 768) << QMargins(1, 24, 1, 1) << QRect(1, 24, 1364, 743);
        QTest::newRow("1600 x 900, second screen")
            << QRect(1920, 0, 1600, 900) << QMargins() << QRect(1920, 60, 1600, 780);
    }
    void windowFitsTheScreen() {
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(QRect, window);
        QCOMPARE(MainWindow::fittedGeometry(available, frame), window);
    }

    // A newer published version ends the start before any connection, with the updater started.
    void updateEndsTheStart() {
        QTemporaryDir dir;
        sim::DemoOptions options;
        options.workdir = dir.filePath("plant");
        options.days = 1;
        sim::makeDemoFolder(options);
        QFile(QDir(options.workdir).filePath("appupdate.exe")).open(QIODevice::WriteOnly);

        test::ScriptedDialogs dialogs;
        FixedClock clock(QDateTime(QDate::currentDate(), QTime(8, 0)));
        SeededRandom random(3);
        Published updates(2.0);
        RecordingLauncher launcher;
        QTemporaryDir locks;
        QcStation station({options.workdir, dialogs, clock, random, &updates, &launcher, locks.path(),
                           [](int code) { throw Ended{code}; }});
        QCOMPARE(station.start(), QcStation::Started::Updating);
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown()[0].text, QStringLiteral("프로그램 업데이트가 있습니다."));
        QCOMPARE(dialogs.shown()[0].title, QStringLiteral("자동업데이트"));
        QCOMPARE(launcher.started.size(), 1);
        QCOMPARE(station.state().nhnd, -1);
    }

    // Two copies without "test.txt": the second says so and ends; the first runs on until
    // the operating system asks it to end, which cleans up too. With "test.txt" both run.
    void oneCopyUnlessTestMarker_data() {
        QTest::addColumn<bool>("testMarker");
        QTest::newRow("one copy") << false;
        QTest::newRow("test.txt") << true;
    }
    void oneCopyUnlessTestMarker() {
        QFETCH(bool, testMarker);
        QTemporaryDir runtime;
        QFile::remove(QDir(m_work).filePath("test.txt"));
        if (testMarker) QFile(QDir(m_work).filePath("test.txt")).open(QIODevice::WriteOnly);

        QProcess* first = startStation(m_work, runtime.path(), this);
        QVERIFY(first->waitForStarted());
        // A test station takes no lock, so there is nothing to wait for.
        if (!testMarker) QTRY_VERIFY_WITH_TIMEOUT(holdsStationLock(runtime.path(), *first), 10000);
        QCOMPARE(first->state(), QProcess::Running);

        QProcess* second = startStation(m_work, runtime.path(), this);
        if (testMarker) {
            QVERIFY(!second->waitForFinished(1500));
            second->terminate();
            QVERIFY(second->waitForFinished(5000));
        } else {
            QVERIFY(second->waitForFinished(10000));
            QCOMPARE(second->exitCode(), 1);
            QVERIFY2(QString::fromUtf8(second->readAllStandardError())
                         .contains(QStringLiteral("중복실행: 이미 실행중인 프로그램입니다.")),
                     "the second copy must say it is already running");
        }
        QCOMPARE(first->state(), QProcess::Running);
        // The end the operating system asks for runs the shutdown handler's clean-up.
        const QString marker = QDir(m_work).filePath(QStringLiteral("drives/c/통합관리/KS.$$$"));
        QDir().mkpath(QFileInfo(marker).absolutePath());
        QFile(marker).open(QIODevice::WriteOnly);
        first->terminate();
        QVERIFY(first->waitForFinished(5000));
        QCOMPARE(first->exitStatus(), QProcess::NormalExit);
        QVERIFY(!QFile::exists(marker));
        QFile::remove(QDir(m_work).filePath("test.txt"));
    }

    // A copy that crashed leaves its lock behind; the next start is not blocked by it.
    void staleLockDoesNotBlock() {
        QTemporaryDir runtime;
        QProcess* crashed = startStation(m_work, runtime.path(), this);
        QVERIFY(crashed->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(holdsStationLock(runtime.path(), *crashed), 10000);
        crashed->kill();
        QVERIFY(crashed->waitForFinished(5000));

        QProcess* next = startStation(m_work, runtime.path(), this);
        QTRY_VERIFY_WITH_TIMEOUT(holdsStationLock(runtime.path(), *next), 10000);
        QCOMPARE(next->state(), QProcess::Running);
        next->terminate();
        QVERIFY(next->waitForFinished(5000));
    }
};

// The station runs on a 1920 × 1080 screen of the offscreen platform (its own default
// screen is smaller than the plant's window), in its own application object.
int main(int argc, char* argv[]) {
    QTemporaryDir config;
    QFile screens(config.filePath("screens.json"));
    if (!screens.open(QIODevice::WriteOnly)) return 1;
    screens.write(R"({"screens": [{"name": "plant", "x": 0, "y": 0, "width": 1920, "height": 1080,
                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screens.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.fileName()).toLocal8Bit());
    StationApplication app(argc, argv);
    TestQcStation test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_qc_station.moc"
