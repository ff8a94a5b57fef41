/*
 * Keeps a strip of widgets lined up with the columns of a table view. Each widget is registered
 * with a line and a span of columns, and place() recomputes every position from the header's
 * current geometry. Column resizes, scrolling, and changes to the grid or to the strip itself all
 * lead to place(), so no positions are stored between calls.
 */
#include "basedata/grid_aligned_row.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace tovrel::basedata {

GridAlignedRow::GridAlignedRow(QTableView& grid, QWidget* parent) : QWidget(parent), m_grid(grid) {
    // The width is left to the surrounding layout, which is why sizeHint gives 0 for it; the
    // height is fixed to the hint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QHeaderView* header = grid.horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &GridAlignedRow::place);
    connect(header, &QHeaderView::geometriesChanged, this, &GridAlignedRow::place);
    connect(grid.horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridAlignedRow::place);
    grid.installEventFilter(this);
    // The viewport can move or resize inside the grid without the grid itself changing, so both
    // are watched.
    grid.viewport()->installEventFilter(this);
}

void GridAlignedRow::add(QWidget* widget, int line, int first, int count) {
    widget->setParent(this);
    m_items.push_back({widget, line, first, count});
    // A new widget can raise the total height, so the layout is told to ask for sizeHint again.
    updateGeometry();
    place();
}

int GridAlignedRow::lineCount() const {
    int lines = 0;
    for (const Item& item : m_items)
        lines = std::max(lines, item.line + 1);
    return lines;
}

int GridAlignedRow::lineHeight(int line) const {
    int height = 0;
    for (const Item& item : m_items)
        if (item.line == line) height = std::max(height, item.widget->sizeHint().height());
    return height;
}

QSize GridAlignedRow::sizeHint() const {
    int height = 0;
    for (int line = 0; line < lineCount(); ++line)
        height += lineHeight(line);
    return {0, height};
}

bool GridAlignedRow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show)
        place();
    // The event is only observed; handing it to the base class lets the grid still receive it.
    return QWidget::eventFilter(watched, event);
}

void GridAlignedRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// Columns are measured from the grid's viewport, which starts after its row numbers; a
// widget whose columns are scrolled out of sight is hidden rather than drawn over them.
void GridAlignedRow::place() {
    const QWidget* viewport = m_grid.viewport();
    // Both positions are taken relative to the window, so the grid and this strip must be in the
    // same one. A viewport at x = 50 and a strip at x = 10 give an origin of 40.
    const int origin = viewport->mapTo(window(), QPoint()).x() - mapTo(window(), QPoint()).x();
    const QHeaderView* header = m_grid.horizontalHeader();
    std::vector<int> tops(static_cast<std::size_t>(lineCount()) + 1, 0);
    for (int line = 0; line < lineCount(); ++line)
        tops[static_cast<std::size_t>(line) + 1] = tops[static_cast<std::size_t>(line)] + lineHeight(line);
    for (const Item& item : m_items) {
        // The span includes both ends: first 2 with count 3 ends at column 4. With unscrolled
        // columns 30 wide, that runs from 60 to 150.
        const int last = item.first + item.count - 1;
        const int left = header->sectionViewportPosition(item.first);
        const int right = header->sectionViewportPosition(last) + header->sectionSize(last);
        const bool inSight =
            left >= 0 && right <= viewport->width() + 1 && header->sectionSize(item.first) > 0;
        // A span that is only partly in view is hidden as well, and so is one whose first column
        // has width 0. One pixel of overhang on the right is tolerated.
        item.widget->setVisible(inSight);
        if (!inSight) continue;
        const auto line = static_cast<std::size_t>(item.line);
        item.widget->setGeometry(origin + left, tops[line], right - left, tops[line + 1] - tops[line]);
    }
}

} // namespace tovrel::basedata
