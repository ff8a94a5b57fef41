/*
 * Builds the band grid, one entry box per grid column beneath it and the save and copy buttons,
 * and carries values between these widgets and the TimeBandEditor. The editor holds the rows, the
 * selected row and the entry texts; the view keeps only widgets and a guard flag. A move in the
 * grid selects the row in the editor first and then refills the boxes from its entries. Typed text
 * goes the other way only when save is pressed. The grid shows rows once reload() has made the
 * editor read them.
 */
#include "basedata/time_band_editor_view.h"

#include "basedata/grid_aligned_row.h"
#include "basedata/super_screen_grid_model.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace tovrel::basedata {
namespace {

// The captions over runs of entry boxes: the line, the first column and the number of columns.
struct BoxCaption {
    const char* caption;
    int line;
    int first;
    // A run covers the columns first to first + count - 1: Smg1 with 6 ends at Sms3, Ejg1s1 with
    // 15 ends at Ejs3g3. Runs follow the order of the Column enum, so a column added inside one
    // needs its count raised.
    int count;
};
constexpr BoxCaption kCaptions[] = {
    {"표면수(%) 입력", 0, TimeBandEditor::Smg1, 6}, {"입도율 입력(%)", 0, TimeBandEditor::Ejg1s1, 15},
    {"골    재", 1, TimeBandEditor::Smg1, 3},       {"모  래", 1, TimeBandEditor::Sms1, 3},
    {"G1속", 1, TimeBandEditor::Ejg1s1, 3},         {"G2속", 1, TimeBandEditor::Ejg2s1, 3},
    {"S1속", 1, TimeBandEditor::Ejs1g1, 3},         {"S2속", 1, TimeBandEditor::Ejs2g1, 3},
    {"S3속", 1, TimeBandEditor::Ejs3g1, 3},         {"슬러지", 1, TimeBandEditor::Hoy1, 1},
};
constexpr int kBoxLine = 3;

// Bands the grid shows without scrolling: a plant's day is usually five rows.
constexpr int kRowsShown = 5;
constexpr int kRowHeight = 20;

QLabel* centredLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// "G1속" over "S1": the grid says which group every column belongs to.
QString headerText(int column) {
    // TIME has no group; joining it anyway would put an empty line over its caption.
    const QString group = TimeBandEditor::group(column);
    return group.isEmpty() ? TimeBandEditor::caption(column)
                           : group + u'\n' + TimeBandEditor::caption(column);
}

} // namespace

TimeBandEditorView::TimeBandEditorView(TimeBandEditor& editor, QWidget* parent)
    : QWidget(parent), m_editor(editor) {
    setObjectName(QStringLiteral("timeBandEditor"));
    QStringList captions;
    for (int column = 0; column < TimeBandEditor::ColumnCount; ++column)
        captions << headerText(column);
    // The callbacks read the editor's rows at each call instead of holding a copy, so whoever
    // changes those rows has to refresh the model afterwards, as showRowsAt() does.
    m_model = new SuperScreenGridModel(captions,
                                       {[this] { return static_cast<int>(m_editor.rows().size()); },
                                        [this](int row, int column) {
                                            return TimeBandEditor::displayText(
                                                m_editor.rows()[static_cast<std::size_t>(row)], column);
                                        },
                                        {}},
                                       this);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("timeBandGrid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The columns share the grid's width, but none shrinks below 36 pixels, so the 23 columns take
    // at least 828.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->horizontalHeader()->setMinimumSectionSize(36);
    // Rows of one fixed height let fitHeight() work out the grid's height by multiplication.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // This has to follow setModel(), because that call gives the view the selection model whose
    // signal is wanted here.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { followCurrentRow(current); });

    // The boxes stand under the grid's columns, their captions over them.
    auto* entries = new GridAlignedRow(*m_grid, this);
    for (const BoxCaption& caption : kCaptions)
        entries->add(centredLabel(QString::fromUtf8(caption.caption), entries), caption.line, caption.first,
                     caption.count);
    for (int column = 0; column < TimeBandEditor::ColumnCount; ++column) {
        entries->add(centredLabel(TimeBandEditor::caption(column), entries), kBoxLine - 1, column);
        auto* box = new QLineEdit;
        box->setObjectName(TimeBandEditor::boxName(column));
        box->setAlignment(Qt::AlignRight);
        // Stored under the column number, which is also the index of the editor's entry;
        // showBoxes() and pressSave() rely on the two matching.
        m_boxes[static_cast<std::size_t>(column)] = box;
        entries->add(box, kBoxLine, column);
    }

    auto* save = new QPushButton(QStringLiteral("설정값 저장"), this);
    auto* copy12 = new QPushButton(QStringLiteral("1호기->2호기"), this);
    auto* copy21 = new QPushButton(QStringLiteral("2호기->1호기"), this);
    save->setObjectName(QStringLiteral("saveBand"));
    copy12->setObjectName(QStringLiteral("copyBands1To2"));
    copy21->setObjectName(QStringLiteral("copyBands2To1"));
    connect(save, &QPushButton::clicked, this, &TimeBandEditorView::pressSave);
    connect(copy12, &QPushButton::clicked, this, &TimeBandEditorView::pressCopy1To2);
    connect(copy21, &QPushButton::clicked, this, &TimeBandEditorView::pressCopy2To1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("적용"), this));
    buttons->addStretch();
    for (QPushButton* button : {save, copy12, copy21})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_grid);
    layout->addWidget(entries);
    layout->addLayout(buttons);
}

void TimeBandEditorView::reload() {
    m_editor.reload();
    // Without rows there is no position 0 to stand on, so no position is passed and no row gets
    // selected.
    showRowsAt(m_editor.rows().empty() ? std::nullopt : std::optional<int>(0));
}

// The grid is as tall as its rows, at least five of them, so that a day's bands are in
// sight at once; a longer list scrolls.
void TimeBandEditorView::fitHeight() {
    // The count is held between 5 and 10: 3 rows give 5, 7 give 7 and 14 give 10 with the rest
    // scrolled. With 7 rows the row part is 7 * 20 = 140 pixels, to which the header and both
    // frame edges are added.
    const int rows = std::max(kRowsShown, std::min(m_model->rowCount(), 2 * kRowsShown));
    m_grid->setFixedHeight(m_grid->horizontalHeader()->sizeHint().height() + rows * kRowHeight +
                           2 * m_grid->frameWidth());
}

// The highlighted row is the selected row: standing on it fills the boxes, as a move to it
// does. Without rows the boxes are emptied.
void TimeBandEditorView::showRowsAt(std::optional<int> position) {
    // Refreshing the model and setting the current index can both emit currentChanged. The flag
    // keeps followCurrentRow() from selecting a row in the editor halfway through; the selection
    // is made once, below, after the grid has settled.
    m_binding = true;
    m_model->refresh();
    fitHeight();
    if (position) m_grid->setCurrentIndex(m_model->index(*position, 0));
    m_binding = false;
    // Called explicitly because the signal was held back, and also because the index may not have
    // changed at all: after a save on the same row the boxes still need the newly read values.
    if (position) m_editor.selectRow(*position);
    m_model->setCurrentRow(position);
    showBoxes();
}

void TimeBandEditorView::followCurrentRow(const QModelIndex& current) {
    // An invalid index means that the grid has no current cell, so there is no row number to hand
    // to the editor.
    if (m_binding || !current.isValid()) return;
    m_editor.selectRow(current.row());
    m_model->setCurrentRow(current.row());
    showBoxes();
}

void TimeBandEditorView::showBoxes() {
    for (int column = 0; column < TimeBandEditor::ColumnCount; ++column)
        m_boxes[static_cast<std::size_t>(column)]->setText(m_editor.entry(column));
}

void TimeBandEditorView::pressSave() {
    // The editor saves its own entries, not the widgets, so all boxes are copied into it first.
    for (int column = 0; column < TimeBandEditor::ColumnCount; ++column)
        m_editor.setEntry(column, m_boxes[static_cast<std::size_t>(column)]->text());
    // On false the grid and boxes are left as they are, so the typed text stays there to be
    // corrected.
    if (!m_editor.save()) return;
    // The reload inside save() may have moved the row, so its position is asked for again instead
    // of reusing the grid's old one.
    showRowsAt(m_editor.selectedPosition());
    m_grid->setFocus();
}

void TimeBandEditorView::pressCopy1To2() {
    // The grid needs no refresh here, since copy() leaves the editor's rows as they were read.
    m_editor.copy(1, 2);
}

void TimeBandEditorView::pressCopy2To1() {
    m_editor.copy(2, 1);
}

} // namespace tovrel::basedata
