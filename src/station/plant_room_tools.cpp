/*
 * Opens the plant room's other screens and holds the main screen's refresh timer while they are in
 * use. open() stops the timer and calls one opener; a null result starts the timer again at once,
 * while a window that stays open does so through whileOpen() when it is destroyed. Openers that
 * need the QC database ask qcConnected() first, which may reconnect. The mix file dialog and the
 * listing finish within the call and so return null. All of them work on the run's shared state
 * through m_ctx.
 */
#include "station/plant_room_tools.h"

#include "basedata/change_log_window.h"
#include "basedata/mix_browse.h"
#include "basedata/mix_browse_window.h"
#include "basedata/mix_files.h"
#include "basedata/mix_files_dialog.h"
#include "basedata/production_browse.h"
#include "basedata/production_browse_window.h"
#include "basedata/super_screen.h"
#include "listings/editor_report_viewer.h"
#include "listings/listing_run.h"
#include "listings/report_printing.h"
#include "listings/totals_screen.h"
#include "platform/db/db_error.h"
#include "platform/localtable/local_tables.h"
#include "platform/localtable/table_error.h"
#include "platform/ui/record_browse_window.h"
#include "qc/export_file_name.h"
#include "shell/main_screen.h"
#include "shell/plant_folders.h"
#include "shell/plant_tables.h"

#include <QDir>

namespace tovrel {
namespace {

const QString kMixBrowseTitle = QStringLiteral("배합 조회");
const QString kNoMixNumber =
    QStringLiteral("현재 배합번호(%1)에는 배합화일이 없습니다. 기초자료에서 1~9 번배합을 고르세요.");
const QString kCannotOpen = QStringLiteral("%1 을(를) 열 수 없습니다.\r%2");

} // namespace

// Built once, at the first call. The order here is the order of the buttons in the tool row, and
// objectName becomes the button's object name.
const std::vector<PlantRoomTools::Entry>& PlantRoomTools::entries() {
    static const std::vector<Entry> list{
        {Tool::BasicData, QStringLiteral("기초자료"), QStringLiteral("toolBasicData")},
        {Tool::MixFiles, QStringLiteral("배합화일"), QStringLiteral("toolMixFiles")},
        {Tool::MixBrowse, QStringLiteral("배합 조회"), QStringLiteral("toolMixBrowse")},
        {Tool::ProductionBrowse, QStringLiteral("생산자료 조회"), QStringLiteral("toolProductionBrowse")},
        {Tool::Listing, QStringLiteral("생산 리스트"), QStringLiteral("toolListing")},
        {Tool::Totals, QStringLiteral("슈퍼프린트 집계"), QStringLiteral("toolTotals")},
        {Tool::ChangeLog, QStringLiteral("변경기록"), QStringLiteral("toolChangeLog")},
    };
    return list;
}

// m_ctx is declared before m_viewer and so is ready when the viewer takes its dialogs. The context
// holds references to the run's state, connections and tables, which must outlive this object.
PlantRoomTools::PlantRoomTools(PlantRoomContext context, MainScreen& mainScreen, QWidget* mainScreenWidget,
                               QWidget* window)
    : m_ctx(std::move(context)), m_mainScreen(mainScreen), m_mainScreenWidget(mainScreenWidget),
      m_window(window), m_viewer(std::make_unique<listings::EditorReportViewer>(m_ctx.dialogs, window)) {}

// Defined here because the header only forward-declares EditorReportViewer, and unique_ptr needs
// the complete type to delete it.
PlantRoomTools::~PlantRoomTools() = default;

QString PlantRoomTools::toolTip(Tool tool) const {
    switch (tool) {
    case Tool::BasicData:
        return QStringLiteral("배합, 시간대별 함수율, 허용오차와 인쇄 방식");
    case Tool::MixFiles:
        // The dialog keeps the plant's own mix file folder; the browse window reads the
        // working folder's copies. Both are named so nobody edits one and looks at the other.
        return QStringLiteral("배합화일 추가, 삭제, 확인: %1")
            .arg(QDir::toNativeSeparators(m_ctx.drives.local(basedata::MixFiles::kWindowsFolder)));
    case Tool::MixBrowse:
        return QStringLiteral("현재 배합번호의 배합화일: %1")
            .arg(QDir::toNativeSeparators(m_ctx.work.path(QStringLiteral("mdbf1"))));
    case Tool::ProductionBrowse:
        return QStringLiteral("기초자료 작업일자의 생산자료 (PDATA\\DS + yymmdd)");
    case Tool::Listing:
        return QStringLiteral("기초자료 작업일자의 생산 리스트 (인쇄 방식: 실제 sil, 임의 sup)");
    case Tool::Totals:
        return QStringLiteral("지난 일자의 슈퍼프린트 자료 집계");
    case Tool::ChangeLog:
        return QStringLiteral("기초자료, 인쇄 방식, 품목명과 저장한 값을 누가 언제 바꾸었는지");
    }
    return {};
}

QWidget* PlantRoomTools::open(Tool tool) {
    m_mainScreen.stopRefreshTimer();
    QWidget* opened = nullptr;
    switch (tool) {
    case Tool::BasicData:
        opened = openBasicData();
        break;
    case Tool::MixFiles:
        opened = openMixFiles();
        break;
    case Tool::MixBrowse:
        opened = openMixBrowse();
        break;
    case Tool::ProductionBrowse:
        opened = openProductionBrowse();
        break;
    case Tool::Listing:
        opened = openListing();
        break;
    case Tool::Totals:
        opened = openTotals();
        break;
    case Tool::ChangeLog:
        opened = openChangeLog();
        break;
    }
    // Covers openers that refused or failed as well as those that have finished. When the totals
    // screen is already open, its window comes back and the timer stays stopped until that window
    // is destroyed.
    if (!opened) m_mainScreen.startRefreshTimer();
    return opened;
}

// WA_DeleteOnClose is what makes closing lead to destroyed(); without it a closed window would
// only be hidden and the timer would stay stopped.
QWidget* PlantRoomTools::whileOpen(QWidget* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    MainScreen* screen = &m_mainScreen;
    QPointer<QWidget> guard = m_mainScreenWidget;
    // The window may also be destroyed while the main window is being torn down. The guard turns
    // null once the main screen's widget is gone, and the raw pointer is then left alone.
    QObject::connect(window, &QObject::destroyed, [screen, guard] {
        if (guard) screen->startRefreshTimer();
    });
    return window;
}

// A connck of 0 stands for connected. The reconnect function returns nothing, so its outcome is
// read from connck afterwards; an empty function is skipped, as calling it would throw.
bool PlantRoomTools::qcConnected() {
    if (m_ctx.state.connck != 0 && m_ctx.reconnect) m_ctx.reconnect();
    return m_ctx.state.connck == 0;
}

QWidget* PlantRoomTools::openBasicData() {
    if (!qcConnected()) return nullptr;
    auto* screen = new basedata::SuperScreen({m_ctx.state, m_ctx.connections, m_ctx.dialogs}, m_ctx.clock,
                                             m_ctx.iconFolder, m_window);
    // With a parent but without this flag, the screen would be drawn inside the main window
    // instead of as a window of its own.
    screen->setWindowFlag(Qt::Window);
    whileOpen(screen)->showMaximized();
    return screen;
}

QWidget* PlantRoomTools::openMixFiles() {
    basedata::MixFilesDialog dialog(
        basedata::MixFiles(m_ctx.drives.local(basedata::MixFiles::kWindowsFolder)), m_ctx.dialogs,
        m_ctx.state.amsx, m_ctx.iconFolder, m_window);
    // Blocks until the dialog is closed. The dialog lives on the stack, so there is no window to
    // hand back.
    dialog.exec();
    m_mainScreen.startRefreshTimer();
    return nullptr;
}

// Reads the current mix number from the settings in the QC database, checks it, then opens the
// browse window on that number's table. Each failure is told in a message and gives null, which
// lets open() restart the timer.
QWidget* PlantRoomTools::openMixBrowse() {
    if (!qcConnected()) return nullptr;
    QString n;
    try {
        const std::optional<PpSettings> pp =
            readPpSettings(m_ctx.connections.connection(m_ctx.state.nhnd), m_ctx.state, 1);
        // A missing settings row becomes an empty number and goes through the same check as a
        // typed one.
        n = pp ? pp->sx.trimmed() : QString();
    } catch (const db::DbException& failure) {
        m_ctx.dialogs.message(failure.sevenLineText(), kMixBrowseTitle, Icon::Stop);
        return nullptr;
    }
    if (!basedata::isMixFileNumber(n)) {
        m_ctx.dialogs.message(kNoMixNumber.arg(n), kMixBrowseTitle, Icon::Exclamation);
        return nullptr;
    }
    // Set only after the number has passed the check, so a refused number never reaches the shared
    // state. It stays set even when the table cannot be opened.
    m_ctx.state.mmsx = n;
    try {
        RecordBrowseWindow* window =
            basedata::openMixBrowseWindow(m_ctx.tables, m_ctx.work, n, m_ctx.dialogs, m_window);
        window->setWindowFlag(Qt::Window);
        whileOpen(window)->show();
        return window;
    } catch (const localtable::TableError& failure) {
        m_ctx.dialogs.message(kCannotOpen.arg(basedata::mixBrowseTitle(n).trimmed(), failure.message()),
                              kMixBrowseTitle, Icon::Stop);
        return nullptr;
    }
}

// Does not ask for the QC connection. The data of the work date is opened in the local tables
// first, and the window is then made over those same tables; one catch covers a table error from
// either step.
QWidget* PlantRoomTools::openProductionBrowse() {
    try {
        basedata::openProductionData(m_ctx.tables, m_ctx.work, m_ctx.state.ddate);
        RecordBrowseWindow* window =
            basedata::openProductionBrowseWindow(m_ctx.tables, m_ctx.dialogs, m_window);
        window->setWindowFlag(Qt::Window);
        whileOpen(window)->show();
        return window;
    } catch (const localtable::TableError& failure) {
        const QString title = basedata::productionBrowseTitle().trimmed();
        m_ctx.dialogs.message(kCannotOpen.arg(title, failure.message()), title, Icon::Stop);
        return nullptr;
    }
}

// Makes the listing for the work date, then shows it and offers to print it, all before returning.
QWidget* PlantRoomTools::openListing() {
    if (!qcConnected()) return nullptr;
    listings::ListingRequest request;
    // The basic-data screen's choice: actual print data (sil) or synthesized (sup).
    request.kind = m_ctx.state.sil == 1 ? listings::ListingKind::Sil : listings::ListingKind::Sup;
    request.date = m_ctx.state.ddate;
    request.unit = m_ctx.state.v_bp;
    request.captureFolder = m_ctx.drives.local(superPrintDataFolder(m_ctx.state));
    const std::optional<QString> path =
        listings::makeListing(request, m_ctx.connections.connection(m_ctx.state.nhnd), m_ctx.state,
                              m_ctx.work, m_ctx.random, m_ctx.dialogs);
    // Without a path there is no listing to show, and only the timer is left to restart.
    if (path) {
        m_viewer->setParent(m_window);
        listings::showAndOfferPrint(*path, *m_viewer, m_ctx.dialogs,
                                    LinePrinter(listings::linePrinterTarget(m_ctx.settings)),
                                    listings::listingMayBePrinted(request.kind, m_ctx.work));
    }
    m_mainScreen.startRefreshTimer();
    return nullptr;
}

QWidget* PlantRoomTools::openTotals() {
    // One totals screen per station: a second click brings the open one to the front.
    if (m_totals && m_totals->isVisible()) {
        m_totals->raise();
        m_totals->activateWindow();
        return m_totals;
    }
    auto* screen = new listings::TotalsScreen({m_ctx.drives.local(superPrintDataFolder(m_ctx.state)),
                                               m_ctx.work, m_ctx.state.i_msx, m_ctx.clock, m_ctx.dialogs,
                                               LinePrinter(listings::linePrinterTarget(m_ctx.settings)),
                                               *m_viewer, m_mainScreenWidget});
    // Not the panel-status screen's child: it would be disabled with its opener.
    screen->setParent(m_window, screen->windowFlags() | Qt::Window);
    m_totals = screen;
    // Shown only after the move to the main window, because setParent() hides the widget it moves.
    whileOpen(screen)->show();
    return screen;
}

// The window is given a function that fetches a connection, not a connection. Each call checks the
// state again and may reconnect, and nullopt says that none could be had. The function captures
// `this`, so the tools must outlive its use.
QWidget* PlantRoomTools::openChangeLog() {
    if (!qcConnected()) return nullptr;
    QWidget* window =
        basedata::openChangeLogWindow({[this]() -> std::optional<db::Connection> {
                                           if (!qcConnected()) return std::nullopt;
                                           return m_ctx.connections.connection(m_ctx.state.nhnd);
                                       },
                                       m_ctx.dialogs, m_ctx.clock, m_ctx.drives.local(qc::kExportFolder)},
                                      m_window);
    return whileOpen(window);
}

} // namespace tovrel
