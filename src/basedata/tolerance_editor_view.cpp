/*
 * Shows the two sets of the ToleranceEditor as grids of a single editable row, each beside its own
 * update button. Typed cells pass through the model's callbacks into the editor, which accepts or
 * refuses them, and the buttons make the editor write its values. The view stores no numbers
 * itself, so reload() has the editor read first and then refreshes both models.
 */
#include "basedata/tolerance_editor_view.h"

#include "basedata/super_screen_grid_model.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

namespace tovrel::basedata {

ToleranceEditorView::ToleranceEditorView(ToleranceEditor& editor, QWidget* parent)
    : QWidget(parent), m_editor(editor) {
    setObjectName(QStringLiteral("toleranceEditor"));
    // addGrid() also sets the model pointer passed as its last argument, which reload() needs
    // later.
    m_toleranceGrid =
        addGrid(ToleranceEditor::Grid::Tolerances, QStringLiteral("toleranceGrid"), m_toleranceModel);
    m_incrementGrid =
        addGrid(ToleranceEditor::Grid::Increments, QStringLiteral("incrementGrid"), m_incrementModel);

    auto* tolerances = new QPushButton(QStringLiteral("오차범위수정"), this);
    auto* increments = new QPushButton(QStringLiteral("끝자리수수정"), this);
    tolerances->setObjectName(QStringLiteral("updateTolerances"));
    increments->setObjectName(QStringLiteral("updateIncrements"));
    connect(tolerances, &QPushButton::clicked, this, &ToleranceEditorView::pressUpdateTolerances);
    connect(increments, &QPushButton::clicked, this, &ToleranceEditorView::pressUpdateIncrements);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toleranceGrid, 0, 0);
    layout->addWidget(tolerances, 0, 1);
    layout->addWidget(m_incrementGrid, 1, 0);
    layout->addWidget(increments, 1, 1);
    // Only the grid column takes extra width; the buttons keep their natural size.
    layout->setColumnStretch(0, 1);
}

QTableView* ToleranceEditorView::addGrid(ToleranceEditor::Grid grid, const QString& objectName,
                                         SuperScreenGridModel*& model) {
    QStringList captions;
    for (int column = 0; column < ToleranceEditor::kColumnCount; ++column)
        captions << ToleranceEditor::caption(grid, column);
    // The row count is fixed at 1, so a unit without a rand row still shows a line of zeros.
    // Display and editing use different texts: displayText() rounds to the column's format,
    // editText() gives the stored value, so that opening and closing a cell does not round it.
    model = new SuperScreenGridModel(
        captions,
        {[] { return 1; }, [this, grid](int, int column) { return m_editor.displayText(grid, column); },
         [this, grid](int, int column, const QString& typed) {
             return m_editor.setCell(grid, column, typed);
         },
         [this, grid](int, int column) { return m_editor.editText(grid, column); }},
        this);
    auto* view = new QTableView(this);
    view->setObjectName(objectName);
    view->setModel(model);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::AllEditTriggers);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->horizontalHeader()->setMinimumSectionSize(36);
    // This must come after the call that stretches all sections, which would otherwise override
    // it. The last column has a longer caption than the materials and is sized to fit it.
    view->horizontalHeader()->setSectionResizeMode(ToleranceEditor::kColumnCount - 1,
                                                   QHeaderView::ResizeToContents);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->verticalHeader()->hide();
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Header, one row of 22 pixels and both frame edges. The scroll bars are off, so this 22 has
    // to stay equal to the section size set above or the row is cut off.
    view->setFixedHeight(view->horizontalHeader()->sizeHint().height() + 22 + 2 * view->frameWidth());
    return view;
}

void ToleranceEditorView::reload() {
    m_editor.reload();
    // The refresh follows the editor's read; done earlier, it would show the previous unit's
    // numbers.
    m_toleranceModel->refresh();
    m_incrementModel->refresh();
}

void ToleranceEditorView::pressUpdateTolerances() {
    m_editor.updateTolerances();
}

void ToleranceEditorView::pressUpdateIncrements() {
    m_editor.updateIncrements();
}

} // namespace tovrel::basedata
