/*
 * Shows a RecordBrowseModel in an editable grid with buttons and shortcuts for adding and deleting
 * records. The constructor builds the model and grid, sizes the columns from the font, and
 * connects each button and its shortcut to the same slot. Both slots take the current row, let the
 * model change the table and then choose a row again, because the model's reload clears the grid's
 * current cell. Closing first ends an open edit and then runs the close callback.
 */
#include "platform/ui/record_browse_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace tovrel {

RecordBrowseWindow::RecordBrowseWindow(localtable::Table& table, const QString& title,
                                       std::vector<BrowseColumn> columns, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("recordBrowse"));
    setWindowTitle(title);

    m_model = new RecordBrowseModel(table, std::move(columns), dialogs, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    // The model has to be set before the column widths below, since the header has no columns to
    // size until then.
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);

    // Display widths are in characters; a caption wider than its column widens it.
    const QFontMetrics metrics = m_grid->fontMetrics();
    const int padding = 3 * metrics.averageCharWidth();
    int totalWidth = m_grid->verticalHeader()->sizeHint().width();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const BrowseColumn& browse = m_model->columns()[static_cast<std::size_t>(column)];
        // With 7-pixel characters, a width of 8 and a caption of 40 pixels, the column gets
        // max(56, 40) + 21 = 77 pixels.
        const int width =
            std::max(browse.width * metrics.averageCharWidth(), metrics.horizontalAdvance(browse.caption)) +
            padding;
        m_grid->setColumnWidth(column, width);
        totalWidth += width;
    }

    auto* add = new QPushButton(QStringLiteral("추가"), this);
    add->setObjectName(QStringLiteral("add"));
    add->setToolTip(QKeySequence(Qt::CTRL | Qt::Key_N).toString(QKeySequence::NativeText));
    auto* remove = new QPushButton(QStringLiteral("삭제"), this);
    remove->setObjectName(QStringLiteral("delete"));
    remove->setToolTip(QKeySequence(Qt::CTRL | Qt::Key_Delete).toString(QKeySequence::NativeText));
    for (QPushButton* button : {add, remove})
        button->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &RecordBrowseWindow::addRecord);
    connect(remove, &QPushButton::clicked, this, &RecordBrowseWindow::deleteRecord);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this), &QShortcut::activated, this,
            &RecordBrowseWindow::addRecord);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), this), &QShortcut::activated, this,
            &RecordBrowseWindow::deleteRecord);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);

    // Wide enough for all columns plus some room, but not above 1600 pixels; beyond that the grid
    // scrolls.
    resize(std::min(totalWidth + 40, 1600), 480);
    setCurrentRow(0);
}

// Gives -1 only for an empty grid. With rows but no current cell it answers 0, so adding then
// copies the first record.
int RecordBrowseWindow::currentRow() const {
    return m_model->rowCount() == 0 ? -1 : std::max(0, m_grid->currentIndex().row());
}

// A row outside the grid is ignored, which lets callers pass -1 for "none". The column is kept if
// there is a current cell; after a model reset there is none and the first column is taken.
void RecordBrowseWindow::setCurrentRow(int row) {
    if (row < 0 || row >= m_model->rowCount()) return;
    const int column = std::max(0, m_grid->currentIndex().column());
    m_grid->setCurrentIndex(m_model->index(row, column));
}

void RecordBrowseWindow::addRecord() {
    // With an empty grid the row is -1 and the model appends a blank record. If the new record is
    // not shown, -1 comes back and no cell is chosen.
    setCurrentRow(m_model->appendCarry(currentRow()));
}

void RecordBrowseWindow::deleteRecord() {
    const int row = currentRow();
    m_model->deleteRow(row);
    // The record that moved up takes the place of the deleted one. After deleting the last of five
    // rows, row 4, min(4, 3) picks row 3; in an empty grid the result is -1 and nothing happens.
    setCurrentRow(std::min(row, m_model->rowCount() - 1));
}

void RecordBrowseWindow::closeEvent(QCloseEvent* event) {
    // An edit still open in the grid counts.
    m_grid->setCurrentIndex({});
    // The mark is set before the call, so a callback that closes the window again does not run a
    // second time.
    if (!m_closed && m_onClosed) {
        m_closed = true;
        m_onClosed();
    }
    event->accept();
}

} // namespace tovrel
