#pragma once

#include <QWidget>
#include <vector>

class QTableView;

namespace tovrel::basedata {

// Widgets laid out under (or over) a grid at the grid's own column positions: each sits
// over one column or a run of columns, in one of a few lines, and follows the columns
// whatever the window's size, the column widths or the horizontal scrolling, so that an
// entry box always stands under its column. Put it in the same layout column as the grid.
class GridAlignedRow final : public QWidget {
public:
    GridAlignedRow(QTableView& grid, QWidget* parent = nullptr);

    // `widget` becomes a child, on `line` (0 the top one), over columns first … first+count-1.
    void add(QWidget* widget, int line, int first, int count = 1);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Item {
        QWidget* widget;
        int line;
        int first;
        int count;
    };
    int lineHeight(int line) const;
    int lineCount() const;
    void place();

    QTableView& m_grid;
    std::vector<Item> m_items;
};

} // namespace tovrel::basedata
