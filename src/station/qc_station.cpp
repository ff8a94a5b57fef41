#include "station/qc_station.h"

#include "basedata/change_log_window.h"
#include "basedata/data_conditions_dialog.h"
#include "panel/panel_screen.h"
#include "panel/panel_session.h"
#include "platform/devices/single_instance.h"
#include "platform/localtable/local_tables.h"
#include "platform/report/report_engine.h"
#include "platform/ui/font_list_aside.h"
#include "printpipe/listener_state.h"
#include "qc/export_file_name.h"
#include "qc/item_names_dialog.h"
#include "qc/qc_charts.h"
#include "qc/qc_screen.h"
#include "qc/qc_session.h"
#include "qc/work_tables.h"
#include "shell/change_log.h"
#include "shell/plant_folders.h"
#include "shell/run_opening.h"
#include "shell/station_start.h"
#include "station/about_box.h"
#include "station/main_window.h"
#include "station/plant_room_frame.h"
#include "station/plant_room_tools.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QShortcut>

namespace tovrel {
namespace {

// Erased at every end of the run; the application never makes it.
const QString kIntegrationMarker = QStringLiteral("c:\\통합관리\\KS.$$$");

} // namespace

QcStation::QcStation(StationServices services)
    : m_services(std::move(services)), m_work(m_services.workdir),
      m_settings(defaultSettings(m_services.workdir)), m_drives(m_work),
      m_tables(std::make_unique<localtable::LocalTables>()),
      m_errors(m_services.dialogs, m_cleanup, m_services.endProcess) {}

QcStation::~QcStation() {
    m_cleanup.run();
}

void QcStation::addCleanUpSteps() {
    // The plant printer is opened by the print pipeline; this station has nothing to switch off.
    m_cleanup.add(QStringLiteral("marker"), [this] { QFile::remove(m_drives.local(kIntegrationMarker)); });
    m_cleanup.add(QStringLiteral("tables"), [this] { m_tables->closeAll(); });
    m_cleanup.add(QStringLiteral("screen"), [this] {
        m_screen = nullptr;
        m_panelScreen = nullptr;
        m_plantRoom = nullptr;
        m_window.reset();
        m_tools.reset();
        m_session.reset();
        m_panelSession.reset();
        m_reports.reset();
    });
    m_cleanup.add(QStringLiteral("connections"), [this] { m_connections.dropAll(); });
}

QcStation::Started QcStation::start() {
    Dialogs& dialogs = m_services.dialogs;
    // 1. Run-time conventions: nothing is open yet; every table starts closed.
    m_tables->closeAll();

    // 2. One copy per machine, unless the working folder says this is a test station.
    if (!isTestStation(m_work)) {
        const QString folder =
            m_services.lockFolder.isEmpty() ? SingleInstance::defaultLockFolder() : m_services.lockFolder;
        m_instance = std::make_unique<SingleInstance>(folder, lockName(m_services.screen));
        if (m_instance->acquire() == SingleInstance::Result::HeldByAnother) {
            dialogs.message(QStringLiteral("이미 실행중인 프로그램입니다."), QStringLiteral("중복실행"),
                            Icon::Exclamation);
            return Started::AlreadyRunning;
        }
    }

    // 3. The main window; 4. the error and shutdown handlers' clean-up.
    m_window = std::make_unique<MainWindow>([this] {
        if (m_onEnd) m_onEnd();
    });
    addCleanUpSteps();

    // 5 to 11: the run-wide values, settings, update check, connections and config.sup.
    const QString kind = m_services.screen == StationServices::Screen::PanelStatus ? QStringLiteral("생산실")
                                                                                   : QStringLiteral("QC");
    switch (
        startStationRun({m_state, m_settings, m_drives, m_connections},
                        {m_work, dialogs, m_services.clock, m_services.updates, m_services.launcher, kind})) {
    case StationStart::Ready:
        break;
    case StationStart::Refused:
        return Started::Refused;
    case StationStart::Updating:
        return Started::Updating;
    }

    // 12. The main screen inside the main window, reachable as `tovrel`.
    const QString iconFolder = plantIconFolder(m_work);
    if (m_services.screen == StationServices::Screen::PanelStatus)
        openPanelScreen(iconFolder);
    else
        openQcScreen(iconFolder);
    auto* about = new QShortcut(QKeySequence(Qt::Key_F1), m_window.get());
    about->setContext(Qt::WindowShortcut);
    QObject::connect(about, &QShortcut::activated, m_window.get(), [this] { showAbout(); });
    m_window->show();
    return Started::Running;
}

QString QcStation::lockName(StationServices::Screen screen) {
    // The QC office keeps the plant's own name; the plant room's adds its kind.
    return screen == StationServices::Screen::PanelStatus ? QStringLiteral("keloDONGsys.panel")
                                                          : QStringLiteral("keloDONGsys");
}

void QcStation::showAbout() {
    const QString station = m_services.screen == StationServices::Screen::PanelStatus
                                ? QStringLiteral("동하중 관리 (생산실)")
                                : QStringLiteral("생산 품질관리 (QC)");
    m_services.dialogs.message(aboutText(station, m_work.root(), m_settings, m_state), kAboutTitle,
                               Icon::Information);
}

void QcStation::openDataConditions(QWidget* parent, const QString& iconFolder) {
    basedata::openDataConditionsDialog(
        {*m_tables, m_state, m_connections, m_work, m_services.dialogs, iconFolder}, parent);
}

void QcStation::openChangeLog(QWidget* parent) {
    const std::function<QString()> reconnect = reconnectQuietly(m_settings, m_work, m_state, m_connections);
    basedata::openChangeLogWindow({[this, reconnect]() -> std::optional<db::Connection> {
                                       if (!m_connections.isOpen(m_state.nhnd)) reconnect();
                                       if (!m_connections.isOpen(m_state.nhnd)) return std::nullopt;
                                       return m_connections.connection(m_state.nhnd);
                                   },
                                   m_services.dialogs, m_services.clock, m_drives.local(qc::kExportFolder)},
                                  parent);
}

void QcStation::openQcScreen(const QString& iconFolder) {
    m_workTables = std::make_unique<qc::WorkTables>(m_work, m_services.clock);
    m_session = std::make_unique<qc::QcSession>(
        qc::QcContext{m_state, m_connections, m_services.dialogs, m_services.clock, m_drives, *m_workTables,
                      reconnectQuietly(m_settings, m_work, m_state, m_connections)});
    m_screen = new qc::QcScreen(*m_session, iconFolder, m_window.get());
    m_screen->setOnClose([this] {
        if (m_onEnd) m_onEnd();
    });
    // A failed read or update of the item names ends the run through the shutdown handler.
    // A QC database that could not be reached at start is tried again first; while it
    // stays out of reach the dialog does not open (and so does not end the run).
    m_screen->setOnItemNames([this, iconFolder] {
        if (!m_session->connected(false, QStringLiteral("작업중지(3)"), {})) return false;
        qc::openItemNamesDialog({m_connections.connection(m_state.nhnd), m_services.dialogs,
                                 [this] { m_errors.CLOSE_CHK(); }, iconFolder, m_state.changeAuthor},
                                m_screen);
        return true;
    });
    m_screen->setOnChangeLog([this] { openChangeLog(m_window.get()); });
    m_screen->setOnCharts([this] {
        qc::openQcCharts(*m_session, m_connections.connection(m_state.nhnd), m_services.dialogs, m_screen);
    });
    // The dialog disables the screen while it is open: as the screen's child it would be
    // disabled with it, so it belongs to the main window.
    m_screen->setOnDataConditions([this, iconFolder] { openDataConditions(m_window.get(), iconFolder); });
    m_window->setCentralWidget(m_screen);
    m_state.tovrel = m_screen;
}

// The panel-status screen makes its connections afresh at every load: all of the run's
// are dropped and opened again.
void QcStation::openPanelScreen(const QString& iconFolder) {
    // Its first text waits for the font list the application reads aside.
    FontListAside::awaitConfiguration();
    m_reports = std::make_unique<report::ReportEngine>(m_work, m_services.dialogs, m_services.clock);
    m_panelSession = std::make_unique<panel::PanelSession>(panel::PanelContext{
        m_state, m_connections, m_services.dialogs, m_services.clock, m_work,
        [this] { reopenConnections(m_settings, m_work, m_state, m_connections, m_services.dialogs); },
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }, m_tables.get(),
        panel::panelServers(m_settings)});
    m_panelScreen = new panel::PanelScreen(*m_panelSession, m_services.dialogs, m_work, *m_reports,
                                           iconFolder, m_window.get());
    m_panelScreen->setOnClose([this] {
        if (m_onEnd) m_onEnd();
    });
    m_panelScreen->setOnDataConditions(
        [this, iconFolder] { openDataConditions(m_window.get(), iconFolder); });
    if (m_settings.customerPrints) panel::enableCustomerPrints(*m_panelScreen);

    // The plant room's other screens, reached from a tool row over the panel-status screen.
    m_tools = std::make_unique<PlantRoomTools>(
        PlantRoomContext{
            m_state, m_connections, *m_tables, m_work, m_drives, m_settings, m_services.dialogs,
            m_services.clock, m_services.random, iconFolder,
            [this] { reopenConnections(m_settings, m_work, m_state, m_connections, m_services.dialogs); }},
        *m_panelScreen, m_panelScreen, m_window.get());
    m_plantRoom = new PlantRoomFrame(m_window.get());
    m_plantRoom->setUp(m_panelScreen, *m_panelScreen, *m_tools, m_work.path(printpipe::kListenerStateFile),
                       m_services.clock, m_settings.pipelineWatch);
    m_window->setCentralWidget(m_plantRoom);
}

} // namespace tovrel
