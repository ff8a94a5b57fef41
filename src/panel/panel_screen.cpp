/*
 * Builds the panel-status screen and keeps its two pages up to date. The constructor makes the
 * fields, status lines, buttons and grids, and openPages then does the first loads, which write
 * into those widgets and so must come last. The timer, the work date, the unit and kind boxes and
 * the tabs all lead to loadPage1 or loadPage2, which have the session load the day and then copy
 * its figures and rows into the widgets. The chosen unit, the page in front and the current rows
 * live in the shared RunState, counted from 1, while Qt's indexes count from 0. Actions that must
 * not be disturbed by a refresh stop the timer first.
 */
#include "panel/panel_screen.h"

#include "panel/error_chart.h"
#include "panel/error_chart_view.h"
#include "panel/panel_grid_models.h"
#include "panel/panel_pages.h"
#include "panel/panel_session.h"
#include "platform/core/dialogs.h"
#include "platform/core/status_text.h"
#include "platform/paths/work_folder.h"
#include "platform/text/date_text.h"
#include "platform/text/number_field.h"
#include "platform/ui/date_field.h"
#include "platform/ui/plant_icon.h"
#include "platform/ui/station_keys.h"
#include "shell/plant_folders.h"
#include "shell/run_state.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace tovrel::panel {
namespace {

const QString kPrintQuestion = QStringLiteral("인쇄하시겠습니까?");
const QString kPrintTitle = QStringLiteral("인쇄 확인");
const QString kErrorRateQuestion = QStringLiteral("오차율인쇄하시겠습니까?");
const QString kBothUnitsQuestion =
    QStringLiteral("1호기+2호기 거래처별 인쇄하시겠습니까?\r※네개 판넬 데이터 취합에 시간이 걸립니다※");
const QString kBothUnitsTitle = QStringLiteral("인쇄확인");
const QString kSinglePanel = QStringLiteral("이 공장은 판넬이 하나입니다.");
const QString kBatchCountTip = QStringLiteral("총 배치수: 그날 마지막 배치의 번호 (BNO)");
const QString kErrorCountTip = QStringLiteral("총 오류수: 허용범위 밖 재료가 있는 하중(차량) 수");

// The selection model that makePages connects to comes into being with setModel, so the grid must
// leave here with its model set.
QTableView* makeGrid(QAbstractItemModel* model, QWidget* parent, const QString& name) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setDefaultSectionSize(43);
    // Columns 0, 1 and 4 are DATE, TIME and TYPE in page1Headers() and page2Headers() alike, so
    // one set of widths serves both grids.
    grid->setColumnWidth(0, 84);
    grid->setColumnWidth(1, 70);
    grid->setColumnWidth(4, 90);
    return grid;
}

} // namespace

// A status line of the screen: a word-wrapped label whose text routines set.
class PanelScreen::StatusLine final : public StatusText {
public:
    explicit StatusLine(QLabel* label) : m_label(label) {}
    void setText(const QString& text) override {
        // The text is kept as it was set and a copy is changed for display: the routines break
        // lines with '\r', the label with '\n'. text() thus returns exactly what was passed in.
        m_text = text;
        QString shown = text;
        shown.replace(u'\r', u'\n');
        m_label->setText(shown);
    }
    QString text() const override { return m_text; }

private:
    QLabel* m_label;
    QString m_text;
};

PanelScreen::PanelScreen(PanelSession& session, Dialogs& dialogs, const WorkFolder& work,
                         report::ReportEngine& reports, const QString& iconFolder, QWidget* parent)
    : QWidget(parent), m_session(session), m_dialogs(dialogs), m_work(work), m_reports(reports),
      m_iconFolder(iconFolder), m_page1(new Page1Model(this)), m_page2(new Page2Model(this)) {
    setObjectName(QStringLiteral("panelStatus"));
    setWindowTitle(kCaption);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    QHBoxLayout* fields = makeFields();
    QVBoxLayout* statuses = makeStatusLines();
    QHBoxLayout* buttons = makeButtons();
    // Must run before the layout below, which places m_pages.
    makePages();
    // Apart from the screen's own buttons, at the row's far end.
    buttons->addWidget(makeChartsButton());

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(buttons);
    top->addLayout(left, 3);
    top->addLayout(statuses, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);

    // Comes last, because the loads write to the fields, labels and grids made above.
    openPages();
}

QHBoxLayout* PanelScreen::makeFields() {
    const QDate today = m_session.today();
    const auto dateField = [this, today](const QString& name) {
        auto* field = new DateField(today, m_dialogs, kCaption, this);
        field->setObjectName(name);
        return field;
    };
    m_workDate = dateField(QStringLiteral("workDate"));
    m_from = dateField(QStringLiteral("fromDate"));
    m_to = dateField(QStringLiteral("toDate"));
    // Confirming the work date reloads a page at once. The two dates of the query period have no
    // such handler; they are read when a print request is made.
    m_workDate->setOnConfirmed([this](const QDate&) { leaveWorkDate(); });

    m_unit = new QComboBox(this);
    m_unit->setObjectName(QStringLiteral("unit"));
    m_unit->addItems({QStringLiteral("1"), QStringLiteral("2")});
    // `activated` comes from the user's choice alone, not from changes made in code, but also when
    // the same entry is chosen again; chooseUnit and chooseKind filter that out.
    connect(m_unit, &QComboBox::activated, this, &PanelScreen::chooseUnit);
    auto* kindLabel = new QLabel(QStringLiteral("구분"), this);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("kind"));
    // The first item becomes the current one, so the loads, which pass this box's text on, get "A"
    // even though the box is hidden.
    m_kind->addItems({QStringLiteral("A"), QStringLiteral("B")});
    connect(m_kind, &QComboBox::activated, this, &PanelScreen::chooseKind);
    // The data kind stays as it starts: hidden and disabled with its label.
    for (QWidget* w : std::initializer_list<QWidget*>{kindLabel, m_kind}) {
        w->hide();
        w->setEnabled(false);
    }

    // Makes m_total and the m_counts widgets that the row below takes in.
    makeFigures();

    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("작업일자"), this));
    fields->addWidget(m_workDate);
    fields->addSpacing(12);
    fields->addWidget(new QLabel(QStringLiteral("조회일자"), this));
    fields->addWidget(m_from);
    fields->addWidget(new QLabel(QStringLiteral("~"), this));
    fields->addWidget(m_to);
    fields->addSpacing(12);
    fields->addWidget(new QLabel(QStringLiteral("호기"), this));
    fields->addWidget(m_unit);
    fields->addWidget(kindLabel);
    fields->addWidget(m_kind);
    fields->addSpacing(12);
    fields->addWidget(new QLabel(QStringLiteral("총 생산량"), this));
    fields->addWidget(m_total);
    for (QWidget* w : m_counts)
        fields->addWidget(w);
    fields->addStretch();
    return fields;
}

// The production figures of the work date beside the fields.
void PanelScreen::makeFigures() {
    m_total = new QLabel(QStringLiteral("0"), this);
    m_total->setObjectName(QStringLiteral("totalM3"));
    m_batches = new QLabel(QStringLiteral("0"), this);
    m_batches->setObjectName(QStringLiteral("batchCount"));
    m_errors = new QLabel(QStringLiteral("0"), this);
    m_errors->setObjectName(QStringLiteral("errorCount"));
    auto* batchesLabel = new QLabel(QStringLiteral("총 배치수"), this);
    auto* errorsLabel = new QLabel(QStringLiteral("총 오류수"), this);
    // The two figures count different things; the error-rate report counts loads instead.
    for (QWidget* w : std::initializer_list<QWidget*>{batchesLabel, m_batches})
        w->setToolTip(kBatchCountTip);
    for (QWidget* w : std::initializer_list<QWidget*>{errorsLabel, m_errors})
        w->setToolTip(kErrorCountTip);
    // Captions and figures are kept together so that showCounts hides or shows them as one.
    // m_total is not among them and stays visible on both pages.
    m_counts = {batchesLabel, m_batches, errorsLabel, m_errors};
    for (QLabel* figure : {m_total, m_batches, m_errors}) {
        figure->setMinimumWidth(70);
        figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        figure->setFrameShape(QFrame::Panel);
        figure->setFrameShadow(QFrame::Sunken);
        figure->setStyleSheet(QStringLiteral("font-weight: bold; color: #1030a0; padding: 2px 6px;"));
    }
}

QVBoxLayout* PanelScreen::makeStatusLines() {
    auto* statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("status"));
    auto* status2Label = new QLabel(this);
    status2Label->setObjectName(QStringLiteral("status2"));
    for (QLabel* label : {statusLabel, status2Label}) {
        label->setWordWrap(true);
        label->setMinimumWidth(300);
        label->setStyleSheet(QStringLiteral("color: #a01010;"));
    }
    // A StatusLine just points at its label; the label itself belongs to the screen as its child.
    m_status = std::make_unique<StatusLine>(statusLabel);
    m_status2 = std::make_unique<StatusLine>(status2Label);

    auto* statuses = new QVBoxLayout;
    statuses->addWidget(statusLabel);
    statuses->addWidget(status2Label);
    return statuses;
}

QHBoxLayout* PanelScreen::makeButtons() {
    QPushButton* dayPrint = addButton(QStringLiteral("자료인쇄(A4)"), "dayPrint", "printer.ico",
                                      "document-print", QStyle::SP_FileDialogDetailedView);
    QPushButton* rawPrint = addButton(QStringLiteral("원재료인쇄"), "rawMaterialPrint", "printer.ico",
                                      "document-print", QStyle::SP_FileDialogListView);
    QPushButton* errorPrint = addButton(QStringLiteral("오차율인쇄"), "errorRatePrint", "printer.ico",
                                        "document-print", QStyle::SP_MessageBoxWarning);
    // The object names of the three customer prints are also what enableCustomerPrints looks for,
    // so renaming one here would leave its button hidden.
    QPushButton* customer = addButton(QStringLiteral("거래처별인쇄"), "customerPrint", "printer.ico",
                                      "document-print", QStyle::SP_FileIcon);
    QPushButton* perUnit = addButton(QStringLiteral("거래처별인쇄(호기별)"), "customerPrintPerUnit",
                                     "printer.ico", "document-print", QStyle::SP_FileIcon);
    QPushButton* both = addButton(QStringLiteral("거래처별인쇄(1+2)"), "customerPrintBothUnits",
                                  "printer.ico", "document-print", QStyle::SP_FileIcon);
    QPushButton* dataA = addButton(QStringLiteral("A 데이타"), "dataA", "", "view-list-details",
                                   QStyle::SP_FileDialogContentsView);
    QPushButton* dataB = addButton(QStringLiteral("B 데이타"), "dataB", "", "view-list-details",
                                   QStyle::SP_FileDialogContentsView);
    QPushButton* exit = addButton(QStringLiteral("종   료"), "exit", "stop_close.ico", "application-exit",
                                  QStyle::SP_DialogCloseButton);
    connect(dayPrint, &QPushButton::clicked, this, &PanelScreen::pressDayPrint);
    connect(rawPrint, &QPushButton::clicked, this, &PanelScreen::pressRawMaterialPrint);
    connect(errorPrint, &QPushButton::clicked, this, &PanelScreen::pressErrorRatePrint);
    connect(customer, &QPushButton::clicked, this, &PanelScreen::pressCustomerPrint);
    connect(perUnit, &QPushButton::clicked, this, &PanelScreen::pressCustomerPrintPerUnit);
    connect(both, &QPushButton::clicked, this, &PanelScreen::pressCustomerPrintBothUnits);
    connect(exit, &QPushButton::clicked, this, &PanelScreen::pressExit);
    // A right click on either button opens the same day layout, which is why one handler serves
    // both.
    for (QPushButton* button : {dayPrint, rawPrint}) {
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QWidget::customContextMenuRequested, this, [this] { openDesigner(); });
    }
    // The customer prints stay hidden and disabled; the test station shows A and B, disabled.
    for (QPushButton* button : {customer, perUnit, both, dataA, dataB}) {
        button->hide();
        button->setEnabled(false);
    }
    if (isTestStation(m_work)) {
        dataA->show();
        dataB->show();
    }

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {dayPrint, rawPrint, errorPrint, customer, perUnit, both, dataA, dataB, exit})
        buttons->addWidget(button);
    buttons->addStretch();
    return buttons;
}

void PanelScreen::makePages() {
    m_grid1 = makeGrid(m_page1, this, QStringLiteral("grid1"));
    // C2 and C3 hold six characters on page 1.
    for (const char* wide : {"C2", "C3"})
        m_grid1->setColumnWidth(static_cast<int>(page1Headers().indexOf(QString::fromLatin1(wide))), 54);
    m_grid2 = makeGrid(m_page2, this, QStringLiteral("grid2"));
    connect(m_grid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& at) {
                // An invalid index means that no cell is current. The remembered row is then kept,
                // where storing at.row() + 1 would turn it into 0.
                if (!at.isValid()) return;
                // The grid counts rows from 0 and the run state from 1: a click on the top row
                // stores 1.
                m_session.state().now_recno1 = at.row() + 1;
                m_page1->setCurrentRow(at.row() + 1);
            });
    connect(m_grid2->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& at) {
                if (!at.isValid()) return;
                m_session.state().now_recno2 = at.row() + 1;
                m_page2->setCurrentRow(at.row() + 1);
            });
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->addTab(m_grid1, QStringLiteral("판넬계량공정관리"));
    m_pages->addTab(m_grid2, QStringLiteral("실시간자동공정관리"));
    // tabBarClicked reports a click on the tab already in front too, so clicking it reloads the
    // page. Switching with setCurrentIndex does not raise it, and code that switches pages has to
    // load for itself.
    connect(m_pages->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) { clickPage(index + 1); });
}

QToolButton* PanelScreen::makeChartsButton() {
    auto* chartsButton = new QToolButton(this);
    chartsButton->setObjectName(QStringLiteral("errorCharts"));
    chartsButton->setText(QStringLiteral("오차 차트"));
    chartsButton->setToolTip(
        QStringLiteral("오차 차트 (F8): 작업일자의 하중별 계량오차를 재료별로, 또 한 재료의 "
                       "하루 추이로 허용범위와 함께 봅니다. 점을 누르면 1쪽에서 그 하중을 "
                       "찾아 줍니다."));
    connect(chartsButton, &QToolButton::clicked, this, &PanelScreen::pressErrorCharts);
    return chartsButton;
}

void PanelScreen::openPages() {
    RunState& s = m_session.state();
    // Opening: both pages loaded once as their grids are made, then the run-wide values of the
    // screen, the timer, and page 1 again.
    s.v_bp = 1;
    s.구분 = QStringLiteral("A");
    s.now_recno1 = 1;
    s.now_recno2 = 1;
    loadPage1();
    loadPage2();
    // Holds the number of the page in front, by which tick decides what to reload; it agrees with
    // the tab chosen at the end.
    s.chk_hogi = 1;
    s.구분 = QStringLiteral("A");
    s.sdata = 1;
    // Registers the screen in the shared state; the destructor takes the pointer back.
    s.tovrel = this;
    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this, &PanelScreen::tick);
    m_timer.start();
    // Page 1 is loaded last because it is the page put in front, and this hides the counts that
    // loadPage2 has shown. The timer is already running, but a tick during the load returns on
    // m_loading.
    loadPage1();
    m_pages->setCurrentIndex(0);
}

PanelScreen::~PanelScreen() {
    // Cleared only while it still points here, so a screen that has registered itself since keeps
    // its entry.
    if (m_session.state().tovrel == this) m_session.state().tovrel = nullptr;
}

QPushButton* PanelScreen::addButton(const QString& caption, const QString& objectName,
                                    const QString& iconFile, const QString& themeIcon, int fallback) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    button->setIcon(
        plantIcon(m_iconFolder, iconFile, themeIcon, static_cast<QStyle::StandardPixmap>(fallback)));
    button->setIconSize(QSize(22, 22));
    button->setMinimumHeight(34);
    return button;
}

QString PanelScreen::statusText() const {
    return m_status->text();
}

QString PanelScreen::secondStatusText() const {
    return m_status2->text();
}

void PanelScreen::showCounts(bool shown) {
    for (QWidget* w : m_counts)
        w->setVisible(shown);
}

void PanelScreen::showCaption() {
    m_mainCaption = m_session.caption();
    // When the screen is itself the top-level window it keeps its own title; inside another
    // window, that window takes the session's caption.
    if (window() != this) window()->setWindowTitle(m_mainCaption);
}

void PanelScreen::loadPage1() {
    showCounts(false);
    // The grid keeps the page it shows until the new one is in (the load lets the event
    // loop run between its steps).
    m_loading = true;
    // m_loading is set around this call alone. A tick arriving while the load lets events through
    // sees it and returns, so the timer does not start a second load inside the first.
    const bool loaded = m_session.disp_chul(m_workDate->date(), m_kind->currentText(), *m_status);
    m_loading = false;
    showCaption();
    m_total->setText(decimalText(m_session.totalM3(), 2));
    m_page1->setPage(m_session.sharedPage1());
    // A failed load still brings caption, total and page in line with what the session holds; just
    // the choice of the current row is left out.
    if (!loaded) return;
    // Read after the load and counted from 1: a value of 6 selects index 5. On an empty page there
    // is no cell to select, and only the model is told the number.
    const int current = m_session.state().now_recno1;
    if (m_page1->rowCount() > 0) m_grid1->setCurrentIndex(m_page1->index(current - 1, 0));
    m_page1->setCurrentRow(current);
}

// Shows the counts, which belong to page 2, and fills them once the load is done. As on page 1,
// the figures and the table are taken from the session even after a failure.
void PanelScreen::loadPage2() {
    showCounts(true);
    m_loading = true;
    // The second line is cleared; a failure is told on the first, where the screen says
    // what went wrong.
    const bool loaded =
        m_session.disp_chul2(m_workDate->date(), m_kind->currentText(), *m_status2, m_status.get());
    m_loading = false;
    showCaption();
    m_total->setText(decimalText(m_session.totalM3(), 2));
    m_batches->setText(QString::number(m_session.batchCount()));
    m_errors->setText(QString::number(m_session.errorCount()));
    m_page2->setTable(m_session.page2());
    if (!loaded) return;
    // Just marks the row in the model. Unlike page 1, the grid's current cell is not moved, so the
    // user's place in the grid is not changed by this step.
    m_page2->setCurrentRow(m_session.state().now_recno2);
}

// The page in front shows the new day: with page 2 in front, reloading page 1 behind it
// would leave page 2's old day in view.
void PanelScreen::leaveWorkDate() {
    if (m_pages->currentIndex() == 1)
        loadPage2();
    else
        loadPage1();
}

void PanelScreen::chooseUnit(int index) {
    const int unit = index + 1;
    // Choosing the unit already in use causes no reload. Index 0 is unit 1, index 1 unit 2.
    if (unit == m_session.state().v_bp) return;
    m_session.state().v_bp = unit;
    loadPage1();
}

void PanelScreen::chooseKind(int index) {
    const QString kind = m_kind->itemText(index);
    if (kind == m_session.state().구분) return;
    m_session.state().구분 = kind;
    // The load reads the kind from the box itself, which already shows the new entry when this
    // runs.
    loadPage1();
}

void PanelScreen::clickPage(int page) {
    // Stored before the load, so that the ticks from now on refresh the page the user has gone to.
    // The page counts from 1, the tab index from 0.
    m_session.state().chk_hogi = page;
    m_pages->setCurrentIndex(page - 1);
    if (page == 1) {
        loadPage1();
        m_grid1->setFocus();
    } else {
        loadPage2();
    }
}

void PanelScreen::tick() {
    // Refreshes nothing but today's page: a past day stays as it was loaded, and a load under way
    // is not started again.
    if (m_loading || m_workDate->date() != m_session.today()) return;
    m_session.state().w_date = m_workDate->date();
    if (m_session.state().chk_hogi == 2)
        loadPage2();
    else
        loadPage1();
}

// Goes through tick and so keeps its conditions: a call during a load, or while another day is
// shown, does nothing.
void PanelScreen::refreshDisplay() {
    tick();
}

PrintRequest PanelScreen::request() {
    // Filled by position, in the order of PrintRequest's fields. The dates are read at this
    // moment, so an action works with what the fields show when it starts.
    return {m_session,          m_session.state(), m_dialogs,    m_work, m_reports,
            m_workDate->date(), m_from->date(),    m_to->date(), this};
}

void PanelScreen::runPrint(const QString& question, const QString& title,
                           const std::function<void(const PrintRequest&)>& action) {
    // Refusing leaves everything as it was, with the timer still running.
    if (!m_dialogs.ask(question, title, Icon::Question)) return;
    // The timer rests until page 1 has been loaded again, so no tick reloads a page while the
    // action works on the same session. An action that merely shows a dialog or form returns at
    // once, and the refreshes then go on beside the open window.
    m_timer.stop();
    action(request());
    loadPage1();
    m_timer.start();
}

void PanelScreen::pressDayPrint() {
    runPrint(kPrintQuestion, kPrintTitle, printDayData);
}

void PanelScreen::pressRawMaterialPrint() {
    runPrint(kPrintQuestion, kPrintTitle, printRawMaterials);
}

void PanelScreen::pressErrorRatePrint() {
    runPrint(kErrorRateQuestion, kPrintTitle, printErrorRate);
}

void PanelScreen::pressCustomerPrint() {
    runPrint(kPrintQuestion, kPrintTitle, printPerCustomer);
}

void PanelScreen::pressCustomerPrintPerUnit() {
    // Answers with a message alone: no question is asked, nothing is collected and the timer is
    // left running.
    m_dialogs.message(kSinglePanel);
}

void PanelScreen::pressCustomerPrintBothUnits() {
    runPrint(kBothUnitsQuestion, kBothUnitsTitle, printPerCustomerBothUnits);
}

void PanelScreen::openDesigner() {
    m_timer.stop();
    // The restart is left to the callback, because the designer stays open after this call
    // returns. designDayLayout also runs it when no designer could be opened, so the timer comes
    // back either way.
    designDayLayout(request(), [this] { m_timer.start(); });
}

void PanelScreen::pressErrorCharts() {
    // The points come from the page-1 rows the session holds, whichever page is in front.
    const std::vector<DayRow>& rows = m_session.page1().rows;
    const std::vector<LoadErrorPoint> points = loadErrorPoints(rows);
    if (points.empty()) {
        m_dialogs.message(
            QStringLiteral("차트로 볼 하중이 없습니다: 작업일자에 생산이 없거나 1쪽이 비어 있습니다."),
            QStringLiteral("오차 차트"), Icon::Information);
        return;
    }
    const QString title =
        dateText(m_workDate->date()) + QStringLiteral(" %1호기").arg(m_session.state().v_bp);
    // The callback receives a row of page 1 counted from 0, which selectPage1Row turns into a grid
    // position.
    openErrorCharts(points, title, m_dialogs, this, [this](int row) { selectPage1Row(row); });
}

void PanelScreen::selectPage1Row(int row) {
    // With page 2 in front, clickPage(1) is called as if the tab had been clicked: it records the
    // page for the timer and loads page 1. This comes before the selection, since the load sets a
    // current row of its own.
    if (m_pages->currentIndex() != 0) {
        m_pages->setCurrentIndex(0);
        clickPage(1);
    }
    // Checked after the possible reload, because the page may now hold fewer rows than when the
    // chart was drawn.
    if (row < 0 || row >= m_page1->rowCount()) return;
    const QModelIndex at = m_page1->index(row, 0);
    m_grid1->setCurrentIndex(at);
    m_grid1->scrollTo(at, QAbstractItemView::PositionAtCenter);
    // Brings this window forward, as the row was chosen from the chart.
    window()->activateWindow();
}

void PanelScreen::pressExit() {
    // Stopped before the handler runs, so no refresh starts while the screen is being closed. The
    // handler is optional, and nothing here starts the timer again.
    m_timer.stop();
    if (m_onClose) m_onClose();
}

void PanelScreen::keyPressEvent(QKeyEvent* event) {
    // The three actions are passed by position: exit, error charts, data conditions. A key that is
    // handled ends here; others go on to QWidget, which lets the parent have them.
    if (handleStationKey(*event, {[this] { pressExit(); }, [this] { pressErrorCharts(); },
                                  [this] {
                                      if (m_onDataConditions) m_onDataConditions();
                                  }}))
        return;
    QWidget::keyPressEvent(event);
}

} // namespace tovrel::panel
