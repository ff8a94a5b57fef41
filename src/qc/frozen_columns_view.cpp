#include "qc/frozen_columns_view.h"

#include "qc/caption_header.h"

#include <QHeaderView>
#include <QPalette>
#include <QScrollBar>

namespace tovrel::qc {
namespace {

// The line between the frozen columns and those scrolling beneath them.
constexpr int kEdgeWidth = 2;

} // namespace

FrozenColumnsView::FrozenColumnsView(QWidget* parent)
    : QTableView(parent), m_frozen(new FrozenPart(this)), m_edge(new QWidget(m_frozen)) {
    for (QTableView* view : {static_cast<QTableView*>(this), static_cast<QTableView*>(m_frozen)}) {
        // As a table view's own header: its sections clicked and the current one marked.
        auto* header = new CaptionHeader(view);
        header->setSectionsClickable(true);
        header->setHighlightSections(true);
        view->setHorizontalHeader(header);
    }
    // The new header was made after the frozen part and would lie over its captions.
    m_frozen->raise();
    m_frozen->setObjectName(QStringLiteral("frozenColumns"));
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollMode(ScrollPerPixel);
    // No frame of its own, and a line at its right edge where the scrolling columns pass
    // beneath it: a plain filled widget over it (a style sheet would route every drawing of
    // the view, its header and scroll bars through the sheet's style).
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_edge->setObjectName(QStringLiteral("frozenEdge"));
    m_edge->setAutoFillBackground(true);
    QPalette edgeColour = m_edge->palette();
    edgeColour.setColor(QPalette::Window, QColor(0x7a, 0x8f, 0xa6));
    m_edge->setPalette(edgeColour);
    m_frozen->hide();
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < m_count) {
            m_frozen->setColumnWidth(column, size);
            updateFrozenGeometry();
        }
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { m_frozen->setRowHeight(row, size); });
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
}

void FrozenColumnsView::setFrozenColumnCount(int count, QAbstractItemDelegate* frozenDelegate) {
    m_count = count;
    m_frozen->setModel(model());
    m_frozen->setSelectionModel(selectionModel());
    m_frozen->setItemDelegate(frozenDelegate);
    // After a frozen cell's editor the keys go on to this view, which moves over all columns.
    connect(frozenDelegate, &QAbstractItemDelegate::closeEditor, this, [this] { setFocus(); });
    m_frozen->setSelectionBehavior(selectionBehavior());
    m_frozen->setSelectionMode(selectionMode());
    m_frozen->setEditTriggers(editTriggers());
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_frozen->verticalHeader()->setSectionResizeMode(verticalHeader()->sectionResizeMode(0));
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->sizeHint().height());
    for (int column = 0; column < model()->columnCount(); ++column) {
        m_frozen->setColumnHidden(column, column >= count);
        if (column < count) m_frozen->setColumnWidth(column, columnWidth(column));
    }
    m_frozen->setVisible(count > 0);
    updateFrozenGeometry();
}

int FrozenColumnsView::frozenWidth() const {
    int width = 0;
    for (int column = 0; column < m_count; ++column)
        width += columnWidth(column);
    return width;
}

void FrozenColumnsView::updateFrozenGeometry() {
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    const int width = frozenWidth() + kEdgeWidth;
    const int height = viewport()->height() + horizontalHeader()->height();
    m_frozen->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), width, height);
    m_edge->setGeometry(width - kEdgeWidth, 0, kEdgeWidth, height);
    m_edge->raise();
}

bool FrozenColumnsView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // An editor opened by this view would lie hidden under the overlay, so the overlay opens it
    // for a frozen cell.
    if (index.isValid() && index.column() < m_count && m_frozen->isVisible())
        return m_frozen->editCell(index, trigger, event);
    return QTableView::edit(index, trigger, event);
}

void FrozenColumnsView::updateGeometries() {
    // The base call comes first because it settles the header sizes that the overlay's place is
    // computed from.
    QTableView::updateGeometries();
    updateFrozenGeometry();
}

void FrozenColumnsView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
}

// Moving the cursor sideways past the frozen columns scrolls the rest so that the current
// cell is not hidden under them.
QModelIndex FrozenColumnsView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    if (cursorAction == MoveLeft && current.column() >= m_count &&
        visualRect(current).topLeft().x() < frozenWidth()) {
        // With 200 pixels frozen, a cell at x 150 and the bar at 300, the new value is 300 + 150 -
        // 200 = 250, which moves the cell right by 50 to the overlay's edge.
        const int scrolled =
            horizontalScrollBar()->value() + visualRect(current).topLeft().x() - frozenWidth();
        horizontalScrollBar()->setValue(scrolled);
    }
    return current;
}

void FrozenColumnsView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (index.column() >= m_count) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // A frozen cell is always in view sideways; only the rows scroll.
    const int x = horizontalScrollBar()->value();
    // The base call may also scroll sideways to reach the column lying under the overlay, so the
    // bar's earlier position is put back afterwards.
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(x);
}

} // namespace tovrel::qc
