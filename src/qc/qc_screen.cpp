#include "qc/qc_screen.h"

#include "platform/core/dialogs.h"
#include "platform/text/number_field.h"
#include "platform/ui/date_field.h"
#include "platform/ui/font_list_aside.h"
#include "platform/ui/plant_icon.h"
#include "platform/ui/station_keys.h"
#include "platform/ui/text_lines.h"
#include "qc/frozen_columns_view.h"
#include "qc/qc_grid_delegate.h"
#include "qc/qc_grid_model.h"
#include "qc/qc_session.h"
#include "shell/run_state.h"
#include "shell/value_bounds.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace tovrel::qc {
namespace {

const QString kQueryTip = QStringLiteral("작업일자 기준 데이터를 조회합니다.");

const QStringList kHints = {
    QStringLiteral("1. 작업일자 입력"),
    QStringLiteral("2. 생산 조회 클릭 (생산데이터 목록 표시)"),
    QStringLiteral("3. 슬럼프 입력 후 저장 클릭"),
    QStringLiteral("※ 실 표면수 값 0 은 측정기 데이터가 없는 경우 입니다."),
    QStringLiteral("※ 밀도 및 인쇄시 항목명은 품목명 버튼에서 수정 가능합니다."),
    QStringLiteral("(작성내용 확인이 필요한 경우 작성조회 클릭)"),
};

} // namespace

QcScreen::QcScreen(QcSession& session, const QString& iconFolder, QWidget* parent)
    : QWidget(parent), m_session(session), m_model(new QcGridModel(this)) {
    setObjectName(QStringLiteral("TestCom"));
    setWindowTitle(QStringLiteral("동하중 관리"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The buttons' icons are read before the screen's first text, which waits for the font
    // list the station reads aside.
    const auto icon = [&iconFolder](const QString& file, const QString& theme,
                                    QStyle::StandardPixmap fallback) {
        return plantIcon(iconFolder, file, theme, fallback);
    };
    const QIcon queryIcon = icon("search_find.ico", "edit-find", QStyle::SP_FileDialogContentsView);
    const QIcon writtenIcon = icon("search_find.ico", "edit-find", QStyle::SP_FileDialogDetailedView);
    const QIcon saveIcon = icon("save_f.ico", "document-save", QStyle::SP_DialogSaveButton);
    const QIcon excelIcon = icon("excel (2).ico", "x-office-spreadsheet", QStyle::SP_FileIcon);
    const QIcon itemsIcon = icon("list_tasks.ico", "document-properties", QStyle::SP_FileDialogListView);
    const QIcon exitIcon = icon("stop_close.ico", "application-exit", QStyle::SP_DialogCloseButton);
    FontListAside::awaitConfiguration();

    // Every text of the screen in the one Korean face, whatever its script, where the
    // machine has a Korean face for the screens: it holds the plant's whole character set
    // (the code page its files and printers use). Merged with the fallback fonts, each
    // script of a text (Hangul, the digits and Latin letters) would load the face and ask
    // fontconfig about it on its own, twice per style. A face without Hangul keeps them.
    if (QFontDatabase::writingSystems(font().family()).contains(QFontDatabase::Korean)) {
        QFont oneFace = font();
        oneFace.setStyleStrategy(QFont::NoFontMerging);
        setFont(oneFace);
    }

    auto* dateLabel = new QLabel(QStringLiteral("작업일자"), this);
    // The calendar reads Korean (월요일, 3월 …) whatever the machine's language.
    m_date = new DateField(m_session.today(), m_session.dialogs(), windowTitle(), this);
    m_date->setObjectName(QStringLiteral("workDate"));

    QPushButton* query = addButton(QStringLiteral("생산조회"), "productionQuery", kQueryTip, queryIcon);
    QPushButton* written = addButton(QStringLiteral("작성조회"), "writtenQuery", kQueryTip, writtenIcon);
    QPushButton* save =
        addButton(QStringLiteral("저장"), "save", QStringLiteral("변경한 데이터를 저장합니다."), saveIcon);
    QPushButton* excel =
        addButton(QStringLiteral("엑셀"), "excel", QStringLiteral("데이터를 엑셀로 저장합니다."), excelIcon);
    QPushButton* items = addButton(QStringLiteral("품목명"), "itemNames",
                                   QStringLiteral("인쇄 항목명을 수정합니다"), itemsIcon);
    QPushButton* exit =
        addButton(QStringLiteral("종료"), "exit", QStringLiteral("프로그램을 종료합니다."), exitIcon);
    connect(query, &QPushButton::clicked, this, &QcScreen::pressProductionQuery);
    connect(written, &QPushButton::clicked, this, &QcScreen::pressWrittenQuery);
    connect(save, &QPushButton::clicked, this, &QcScreen::pressSave);
    connect(excel, &QPushButton::clicked, this, &QcScreen::pressExport);
    connect(items, &QPushButton::clicked, this, &QcScreen::pressItemNames);
    connect(exit, &QPushButton::clicked, this, &QcScreen::pressExit);

    // The unit selector stays hidden: this station works on unit 1.
    auto* unitLabel = new QLabel(QStringLiteral("호기"), this);
    m_unit = new QComboBox(this);
    m_unit->setObjectName(QStringLiteral("unit"));
    m_unit->addItems({QStringLiteral("1"), QStringLiteral("2")});
    m_unit->setEnabled(false);
    unitLabel->hide();
    m_unit->hide();

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setMinimumWidth(320);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Shown while the grid holds the written rows, which cannot be saved; styled when first
    // shown (showWrittenMode()).
    m_mode = new QLabel(QStringLiteral("작성조회 상태: 저장한 데이터를 보는 중 (저장 불가)"), this);
    m_mode->setObjectName(QStringLiteral("mode"));
    m_mode->hide();

    auto* grid = new FrozenColumnsView(this);
    m_grid = grid;
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fitColumnWidths();
    m_delegate = new QcGridDelegate(m_grid);
    m_frozenDelegate = new QcGridDelegate(m_grid);
    for (QcGridDelegate* delegate : {m_delegate, m_frozenDelegate}) {
        delegate->setOnEnter([this] { moveDown(); });
        delegate->setValueCheck(
            [this](int column, double value) { return typedValueAllowed(column, value); });
    }
    m_grid->setItemDelegate(m_delegate);
    grid->setFrozenColumnCount(QcGridModel::kFrozenColumns, m_frozenDelegate);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { followCurrentRow(current); });
    // A new date loads nothing, but what was typed for the shown day is kept in its row.
    connect(m_date, &QLineEdit::textChanged, this, [this] { finishTyping(); });

    auto* hints = new QVBoxLayout;
    auto* steps = new TextLines(kHints, this);
    steps->setObjectName(QStringLiteral("hints"));
    hints->addWidget(steps);
    // What the filled moisture cells mean, after a sample in their own colour. Plain labels:
    // a rich-text label would lay out a whole text document before the screen's first paint.
    auto* filledSample = new QLabel(QStringLiteral("파란 바탕 기울임"), this);
    filledSample->setObjectName(QStringLiteral("filledSample"));
    QFont italic = filledSample->font();
    italic.setItalic(true);
    filledSample->setFont(italic);
    QPalette sampleColours = filledSample->palette();
    sampleColours.setColor(QPalette::Window, QcGridModel::kFilledValue);
    filledSample->setPalette(sampleColours);
    filledSample->setAutoFillBackground(true);
    filledSample->setContentsMargins(3, 0, 3, 0);
    auto* filledLegend = new QLabel(
        QStringLiteral(
            "실표면 값은 측정값이 아닙니다: 측정기 값이 없어 판표면 값으로 채웠거나(생산조회) 같은 "
            "차량의 앞뒤 행에서 추정한 값(작성조회)이며, 저장하면 측정값 없음(0)으로 기록됩니다."),
        this);
    filledLegend->setObjectName(QStringLiteral("filledLegend"));
    filledLegend->setTextFormat(Qt::PlainText);
    filledLegend->setWordWrap(true);
    auto* legend = new QHBoxLayout;
    legend->setSpacing(4);
    legend->addWidget(new QLabel(QStringLiteral("※"), this), 0, Qt::AlignTop);
    legend->addWidget(filledSample, 0, Qt::AlignTop);
    legend->addWidget(filledLegend, 1);
    hints->addLayout(legend);

    auto* controls = new QHBoxLayout;
    controls->addWidget(dateLabel);
    controls->addWidget(m_date);
    for (QPushButton* button : {query, written, save, excel, items, exit})
        controls->addWidget(button);
    controls->addWidget(unitLabel);
    controls->addWidget(m_unit);
    controls->addStretch();
    // Apart from the station's own buttons, at the row's far end.
    auto* chartsButton = new QToolButton(this);
    chartsButton->setObjectName(QStringLiteral("charts"));
    chartsButton->setText(QStringLiteral("차트"));
    chartsButton->setToolTip(QStringLiteral("차트 (F8): 생산조회한 날의 차량별 실W/C·실S/A와 표면수, "
                                            "작성조회 때는 28일 강도(실험 대 예측, 관리도)를 봅니다."));
    connect(chartsButton, &QToolButton::clicked, this, &QcScreen::pressCharts);
    controls->addWidget(chartsButton);
    auto* changeLogButton = new QToolButton(this);
    changeLogButton->setObjectName(QStringLiteral("changeLog"));
    changeLogButton->setText(QStringLiteral("변경기록"));
    changeLogButton->setToolTip(QStringLiteral("배합, 허용오차, 인쇄 방식, 품목명과 저장한 값을 누가 언제 "
                                               "바꾸었는지 봅니다."));
    connect(changeLogButton, &QToolButton::clicked, this, [this] {
        if (m_onChangeLog) m_onChangeLog();
    });
    controls->addWidget(changeLogButton);

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(controls);
    left->addLayout(hints);
    top->addLayout(left, 3);
    top->addWidget(m_status, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_mode);
    layout->addWidget(m_grid, 1);

    // F5 queries the day again, Ctrl+S saves, wherever the focus is on the screen.
    const auto shortcut = [this](const QKeySequence& keys, void (QcScreen::*press)()) {
        auto* key = new QShortcut(keys, this);
        key->setContext(Qt::WidgetWithChildrenShortcut);
        connect(key, &QShortcut::activated, this, press);
    };
    shortcut(QKeySequence(Qt::Key_F5), &QcScreen::pressProductionQuery);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &QcScreen::pressSave);

    m_session.screenOpened();
    m_model->setCurrentRow(1);
}

QcScreen::~QcScreen() = default;

QPushButton* QcScreen::addButton(const QString& caption, const QString& objectName, const QString& tooltip,
                                 const QIcon& icon) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    button->setToolTip(tooltip);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setMinimumHeight(36);
    return button;
}

// Keeps two forms of the message: text() returns it as given, while the label shows it with line
// feeds, so a carriage return reads back unchanged but appears as a line break.
void QcScreen::setText(const QString& text) {
    m_statusText = text;
    QString shown = text;
    shown.replace(u'\r', u'\n');
    m_status->setText(shown);
    // Queries and saves run on this thread and hold up the event loop, so the label is painted at
    // once; otherwise progress lines would appear only after the work.
    m_status->repaint();
}

QString QcScreen::text() const {
    return m_statusText;
}

void QcScreen::fitColumnWidths() {
    // The cell's text is elided inside a margin on either side. The current cell's caption is
    // shown bold, measured here in the header's own font with room to spare: the screens'
    // Korean face gives both weights the same advances.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1) + 6;
    const QFontMetrics cells = m_grid->fontMetrics();
    const QFontMetrics captions = m_grid->horizontalHeader()->fontMetrics();
    for (int column = 0; column < QcGridModel::ColumnCount; ++column) {
        const localtable::Field field = QcGridModel::field(column);
        QString widest;
        if (field.type == localtable::FieldType::Number)
            widest = decimalText(QcGridDelegate::largestNumber(column), field.decimals);
        else if (field.type == localtable::FieldType::Date)
            widest = QStringLiteral("8888.88.88");
        else if (column == QcGridModel::Time)
            widest = QStringLiteral("88:88:88");
        // Texts (batch, vehicle, mix name, spare values) hold up to 20 characters but are
        // short in practice: a width for the usual ones, wider by dragging the header.
        const int usual = column == QcGridModel::MixType ? 110 : column >= QcGridModel::Spare1 ? 92 : 48;
        const int text = widest.isEmpty() ? usual : cells.horizontalAdvance(widest) + margin;
        const int caption = captions.horizontalAdvance(
                                m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) +
                            margin;
        m_grid->setColumnWidth(column, std::max(text, caption));
    }
}

// The readings typed into the grid take only what a plant can measure: a strength or a
// sand moisture past these is a slip of the finger that would go into the records.
bool QcScreen::typedValueAllowed(int column, double value) {
    std::optional<Bound> bound;
    if (column == QcGridModel::RealMoisture) bound = Bound::SurfaceMoisture;
    if (column == QcGridModel::Test28 || column == QcGridModel::Predicted28) bound = Bound::Strength;
    if (!bound) return true;
    const QString caption = m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const std::optional<QString> refusal = outOfBounds(caption, *bound, value);
    if (refusal) m_session.dialogs().message(*refusal, windowTitle(), Icon::Exclamation);
    return !refusal;
}

void QcScreen::finishTyping() {
    m_delegate->commitOpenEditors();
    m_frozenDelegate->commitOpenEditors();
}

bool QcScreen::typedValuesMayGo() {
    finishTyping();
    return m_session.discardAllowed(m_model->hasChanges());
}

void QcScreen::pressProductionQuery() {
    if (!typedValuesMayGo()) return;
    runProductionQuery();
}

// The query without the question, for callers that have already asked; pressItemNames would
// otherwise ask twice.
void QcScreen::runProductionQuery() {
    // 1 marks production rows, which saveAllowed accepts; 2 marks written rows, which it refuses.
    m_session.state().clickbtnval = 1;
    m_mode->hide();
    // 조회 empties and refills the vector the model points at, so the model lets go of it first.
    // bindResult then gets false, because no rows were shown along the way.
    m_model->clear();
    bindResult(m_session.조회(m_date->date(), *this), false);
}

void QcScreen::pressWrittenQuery() {
    if (!typedValuesMayGo()) return;
    m_session.state().clickbtnval = 2;
    showWrittenMode();
    m_model->clear();
    // A year of written rows takes seconds: the grid shows each piece of the session's rows
    // as it comes, while the keys and clicks wait until the query is done.
    const bool loaded = m_session.조회2(m_date->date(), *this, [this](std::span<const TruckRow> piece) {
        if (m_model->rowCount() == 0) m_model->setSpareCaptions(m_session.spareCaptions());
        m_model->showRows(m_session.rows(), static_cast<std::size_t>(m_model->rowCount()) + piece.size());
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    if (!loaded) m_model->clear();
    bindResult(loaded, static_cast<std::size_t>(m_model->rowCount()) == m_session.rows().size());
}

void QcScreen::showWrittenMode() {
    // A style sheet is read and its style made as it is set: not at the start, for a label
    // the start does not show.
    if (m_mode->styleSheet().isEmpty())
        m_mode->setStyleSheet(
            QStringLiteral("QLabel { background: #dbe8ff; color: #1c3f7a; border: 1px solid #7a9cd6;"
                           " padding: 4px 8px; font-weight: bold; }"));
    m_mode->show();
}

// A failed query binds nothing. After a good one the session has already chosen the row in
// now_recno1; it counts from 1, so model index current - 1 is selected, and only if there are
// rows.
void QcScreen::bindResult(bool loaded, bool rowsShown) {
    if (!loaded) return;
    m_model->setSpareCaptions(m_session.spareCaptions());
    if (!rowsShown) m_model->showRows(m_session.rows());
    const int current = m_session.state().now_recno1;
    m_model->setCurrentRow(current);
    // Selecting the cell fires followCurrentRow, which writes the same number back, so grid, model
    // and run state agree.
    if (m_model->rowCount() > 0) m_grid->setCurrentIndex(m_model->index(current - 1, 0));
}

// An invalid index, as when the grid has no current cell, leaves the number alone, so a later
// query can still start from it.
void QcScreen::followCurrentRow(const QModelIndex& current) {
    if (!current.isValid()) return;
    m_session.state().now_recno1 = current.row() + 1;
    m_model->setCurrentRow(current.row() + 1);
}

void QcScreen::moveDown() {
    const QModelIndex current = m_grid->currentIndex();
    // On the last row Enter stays put: with 10 rows, row index 9 gives 10 >= 10.
    if (!current.isValid() || current.row() + 1 >= m_model->rowCount()) return;
    m_grid->setCurrentIndex(m_model->index(current.row() + 1, current.column()));
}

void QcScreen::pressSave() {
    finishTyping();
    if (!m_session.saveAllowed()) return;
    const SaveResult saved = m_session.저장(*this);
    m_model->markSaved(saved.saved);
}

void QcScreen::pressExport() {
    finishTyping();
    if (!m_session.exportAllowed()) return;
    m_session.인쇄([this](const QString& path) {
        return m_openFile ? m_openFile(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    });
}

void QcScreen::pressItemNames() {
    // With no handler set the press goes straight on. After the dialog the day is queried again
    // because the session takes new item names and densities in with a query; this also leaves the
    // written view, since it is the production query that runs.
    if (m_onItemNames && !m_onItemNames()) return;
    if (!typedValuesMayGo()) return;
    runProductionQuery();
}

void QcScreen::pressExit() {
    if (!typedValuesMayGo()) return;
    if (m_onClose) m_onClose();
}

void QcScreen::pressCharts() {
    finishTyping();
    if (m_onCharts) m_onCharts();
}

// Station keys are tried first, and a true answer ends the handling. F5 counts only without
// modifiers, and what is left goes to QWidget, which ignores it so that the parent can have it.
void QcScreen::keyPressEvent(QKeyEvent* event) {
    if (handleStationKey(*event, {[this] { pressExit(); }, [this] { pressCharts(); },
                                  [this] {
                                      if (m_onDataConditions) m_onDataConditions();
                                  }}))
        return;
    // The same as the shortcuts, for a key that reaches the screen without them.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        pressProductionQuery();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tovrel::qc
