/*
 * Ties a grid, a line of captions and a line of entry boxes to the editor, which keeps the data
 * and does the work. Moving in the grid sends the row to the editor and brings its texts back into
 * the boxes. A button goes the other way: the box texts are handed to the editor, the operation
 * runs, and the grid is redrawn. m_binding keeps that redraw from counting as a move by the user.
 * The editor is held by reference and must outlive the view.
 */
#include "basedata/mix_design_editor_view.h"

#include "basedata/grid_aligned_row.h"
#include "basedata/super_screen_grid_model.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tovrel::basedata {

MixDesignEditorView::MixDesignEditorView(MixDesignEditor& editor, QWidget* parent)
    : QWidget(parent), m_editor(editor) {
    setObjectName(QStringLiteral("mixDesignEditor"));
    QStringList captions;
    for (int column = 0; column < MixDesignEditor::ColumnCount; ++column)
        captions << MixDesignEditor::caption(column);
    // The callbacks read the editor's rows at the time of the call and no copy is handed over, so
    // a change of the rows must be followed by showRows.
    m_model = new SuperScreenGridModel(captions,
                                       {[this] { return static_cast<int>(m_editor.rows().size()); },
                                        [this](int row, int column) {
                                            return MixDesignEditor::displayText(
                                                m_editor.rows()[static_cast<std::size_t>(row)], column);
                                        },
                                        {}},
                                       this);

    auto* gridBox = new QGroupBox(QStringLiteral("시 방 배 합  재 료 량"), this);
    m_grid = new QTableView(gridBox);
    m_grid->setObjectName(QStringLiteral("mixDesignGrid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Stretched columns share the grid's width, but 23 columns of at least 40 pixels need 920; in
    // a narrower grid they scroll sideways, and the entry boxes follow.
    m_grid->horizontalHeader()->setMinimumSectionSize(40);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->setMinimumHeight(120);
    // Must come after setModel, which gives the grid its selection model; a later setModel would
    // leave this connection on the old one.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { followCurrentRow(current); });
    (new QVBoxLayout(gridBox))->addWidget(m_grid);

    // The boxes stand under the grid's columns, their captions over them.
    auto* entryBox = new QGroupBox(QStringLiteral("시 방 배 합 재료량 입 력"), this);
    auto* entries = new GridAlignedRow(*m_grid, entryBox);
    for (int column = 0; column < MixDesignEditor::ColumnCount; ++column) {
        auto* label = new QLabel(MixDesignEditor::caption(column));
        label->setAlignment(Qt::AlignCenter);
        entries->add(label, 0, column);
        auto* box = new QLineEdit;
        box->setObjectName(QStringLiteral("mixEntry%1").arg(column));
        box->setAlignment(Qt::AlignRight);
        m_boxes[static_cast<std::size_t>(column)] = box;
        entries->add(box, 1, column);
    }

    auto* add = new QPushButton(QStringLiteral("시방배합추가"), this);
    auto* change = new QPushButton(QStringLiteral("시방배합수정"), this);
    auto* remove = new QPushButton(QStringLiteral("시방배합삭제"), this);
    add->setObjectName(QStringLiteral("addDesign"));
    change->setObjectName(QStringLiteral("changeDesign"));
    remove->setObjectName(QStringLiteral("deleteDesign"));
    connect(add, &QPushButton::clicked, this, &MixDesignEditorView::pressAdd);
    connect(change, &QPushButton::clicked, this, &MixDesignEditorView::pressChange);
    connect(remove, &QPushButton::clicked, this, &MixDesignEditorView::pressDelete);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {add, change, remove})
        buttons->addWidget(button);
    auto* entryLayout = new QVBoxLayout(entryBox);
    entryLayout->setSpacing(4);
    entryLayout->addWidget(entries);
    entryLayout->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The grid takes the spare height. Both group boxes stand in this one column, so they have the
    // same width, on which the alignment of boxes and columns relies.
    layout->addWidget(gridBox, 1);
    layout->addWidget(entryBox);
}

void MixDesignEditorView::reload() {
    // Refreshes rows only; the boxes keep their text.
    m_editor.reload();
    showRows();
}

// The model follows the editor's rows; the grid stands on the editor's current row.
void MixDesignEditorView::showRows() {
    // Refreshing and moving the grid can signal a new current row. Without the flag
    // followCurrentRow would then copy stored values over what the user typed, for instance after
    // a refused entry.
    m_binding = true;
    m_model->refresh();
    m_model->setCurrentRow(m_editor.currentRow());
    // With no current row the grid is not moved, and only the model is told.
    if (const std::optional<int> row = m_editor.currentRow())
        m_grid->setCurrentIndex(m_model->index(*row, 0));
    m_binding = false;
}

void MixDesignEditorView::followCurrentRow(const QModelIndex& current) {
    if (m_binding || !current.isValid()) return;
    // The editor comes first, because the model's current row and the box texts are both read back
    // from it.
    m_editor.selectRow(current.row());
    m_model->setCurrentRow(m_editor.currentRow());
    showBoxes();
}

void MixDesignEditorView::takeBoxes() {
    // The editor does not see the boxes, so this must run before each operation, or it would work
    // on the texts of the last selection or button press.
    for (int column = 0; column < MixDesignEditor::ColumnCount; ++column)
        m_editor.setEntry(column, m_boxes[static_cast<std::size_t>(column)]->text());
}

void MixDesignEditorView::showBoxes() {
    for (int column = 0; column < MixDesignEditor::ColumnCount; ++column)
        m_boxes[static_cast<std::size_t>(column)]->setText(m_editor.entry(column));
}

void MixDesignEditorView::pressAdd() {
    takeBoxes();
    m_editor.add();
    showRows();
    // Add alone moves the focus to the grid; change and delete leave it where it was.
    m_grid->setFocus();
}

void MixDesignEditorView::pressChange() {
    takeBoxes();
    m_editor.change();
    showRows();
}

void MixDesignEditorView::pressDelete() {
    takeBoxes();
    // The boxes are not refilled afterwards, so the values of a deleted design stay there and can
    // be added again.
    m_editor.remove();
    showRows();
}

} // namespace tovrel::basedata
