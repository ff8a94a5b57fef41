#include "cli/station_application.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "qc/qc_screen.h"
#include "sim/demo_folder.h"
#include "station/main_window.h"
#include "station/pipeline_status_panel.h"
#include "station/plant_room_frame.h"
#include "station/qc_station.h"
#include "support/demo_options.h"
#include "support/no_update.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;

namespace {

// An X server of its own with a window manager, so that windows get real frames.
class XDisplay {
public:
    bool start(const QSize& size) {
        m_x.start("Xvfb",
                  {"-displayfd", "1", "-screen", "0",
                   QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), "-nolisten", "tcp"});
        if (!m_x.waitForStarted(5000) || !QTest::qWaitFor([&] { return m_x.canReadLine(); }, 10000))
            return false;
        m_display = QStringLiteral(":") + QString::fromLatin1(m_x.readLine()).trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        m_wm.setProcessEnvironment(env);
        m_wm.start("openbox", {});
        if (!m_wm.waitForStarted(5000)) return false;
        QTest::qWait(500); // openbox takes the screen
        return true;
    }
    ~XDisplay() {
        for (QProcess* p : {&m_wm, &m_x}) {
            p->terminate();
            if (!p->waitForFinished(3000)) p->kill();
        }
    }
    QString display() const { return m_display; }

private:
    QProcess m_x, m_wm;
    QString m_display;
};

bool within(const QRect& outer, const QRect& inner) {
    return outer.contains(inner.topLeft()) && outer.contains(inner.bottomRight());
}

} // namespace

class StationWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // Both stations on a 1366 × 768 laptop and a 1920 × 1080 screen, framed by a window
    // manager: the window and its frame stay on the screen, and so do the QC grid's
    // horizontal scrollbar (the only way to the columns past 실험28) and the whole of the
    // pipeline status. Each case runs in a process of its own on its own X server.
    void fitsTheScreen_data() {
        QTest::addColumn<QString>("station");
        QTest::addColumn<QSize>("size");
        for (const QSize& size : {QSize(1366, 768), QSize(1920, 1080)})
            for (const char* station : {"qc", "panel"})
                QTest::addRow("%s %dx%d", station, size.width(), size.height()) << station << size;
    }
    void fitsTheScreen() {
        QFETCH(QString, station);
        QFETCH(QSize, size);
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() ||
            QStandardPaths::findExecutable("openbox").isEmpty())
            QSKIP("Xvfb and openbox are not installed");
        XDisplay x;
        QVERIFY(x.start(size));
        QTemporaryDir shots;
        const QString folder = qEnvironmentVariable("TOVREL_SCREENSHOTS", shots.path());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("TOVREL_WINDOW_STATION", station);
        // Under the sanitizers: libxkbcommon-x11 hands strndup a keymap name that is not
        // terminated within the bytes it reads, which strict string checks count as an
        // overflow of that library's own; the rest of the checks stay.
        if (env.contains("ASAN_OPTIONS"))
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":strict_string_checks=0");
        env.insert(
            "TOVREL_WINDOW_PICTURE",
            QDir(folder).filePath(
                QStringLiteral("station-%1-%2x%3.png").arg(station).arg(size.width()).arg(size.height())));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"stationOnThisDisplay"});
        QVERIFY(child.waitForFinished(120000));
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(child.exitCode() == 0 &&
                     output.contains("PASS   : StationWindowsTest::stationOnThisDisplay()"),
                 qPrintable(output));
    }

    // The child's part: the station on the display it was given.
    void stationOnThisDisplay() {
        const QString station = qEnvironmentVariable("TOVREL_WINDOW_STATION");
        if (station.isEmpty()) QSKIP("run by fitsTheScreen on an X server of its own");
        QTemporaryDir dir;
        const QString work = dir.filePath("plant");
        const QDate today(2024, 3, 6);
        sim::makeDemoFolder(test::demoOptions(work, today));
        test::ScriptedDialogs dialogs;
        FixedClock clock{QDateTime(today, QTime(10, 0))};
        SeededRandom random{3};
        test::NoUpdate updates;
        const bool panel = station == u"panel";
        QcStation s({work, dialogs, clock, random, &updates, nullptr, dir.filePath("locks"), [](int) {},
                     panel ? StationServices::Screen::PanelStatus : StationServices::Screen::Qc});
        QCOMPARE(s.start(), QcStation::Started::Running);
        if (!panel) {
            s.screen()->dateField().setDate(today.addDays(-1));
            s.screen()->pressProductionQuery();
        }
        QTest::qWait(1800); // framed, and fitted again where the frame would leave the screen
        MainWindow& window = *s.window();
        const QRect available = window.screen()->availableGeometry();
        QVERIFY2(within(available, window.frameGeometry()),
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                                .arg(window.frameGeometry().x())
                                .arg(window.frameGeometry().y())
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())
                                .arg(available.width())
                                .arg(available.height())));
        QVERIFY(window.frameGeometry().height() > window.geometry().height()); // a real frame
        QWidget* mustShow = nullptr;
        if (panel) {
            mustShow = s.plantRoom()->pipelineStatus();
        } else {
            QScrollBar* bar = s.screen()->grid().horizontalScrollBar();
            QVERIFY(bar->maximum() > 0); // the columns do not all fit: the bar is needed
            mustShow = bar;
        }
        QVERIFY(mustShow->isVisible());
        const QRect shown(mustShow->mapToGlobal(QPoint(0, 0)), mustShow->size());
        QVERIFY2(within(available, shown), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                                          .arg(mustShow->objectName())
                                                          .arg(shown.x())
                                                          .arg(shown.y())
                                                          .arg(shown.width())
                                                          .arg(shown.height())));
        const QString picture = qEnvironmentVariable("TOVREL_WINDOW_PICTURE");
        if (!picture.isEmpty()) QVERIFY(window.screen()->grabWindow(0).save(picture));
        s.cleanUp();
    }
};

// The station's own application object, as the program has it: its texts in the station's face.
int main(int argc, char* argv[]) {
    StationApplication app(argc, argv);
    StationWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_station_windows.moc"
