#pragma once

#include <QTableView>

namespace tovrel::qc {

// A table view whose first columns stay in view while the others scroll sideways: a second
// view over the left of this one shows them, on the same model and selection.
class FrozenColumnsView final : public QTableView {
    // The view over the frozen columns, which edits the cells it shows.
    class FrozenPart final : public QTableView {
    public:
        using QTableView::QTableView;
        bool editCell(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
            return edit(index, trigger, event);
        }
    };

public:
    explicit FrozenColumnsView(QWidget* parent = nullptr);

    // Call after setModel and setItemDelegate. The frozen columns are edited through
    // `frozenDelegate`, a delegate of their own (a view ignores another view's editors).
    void setFrozenColumnCount(int count, QAbstractItemDelegate* frozenDelegate);
    int frozenColumnCount() const { return m_count; }
    QTableView& frozenView() { return *m_frozen; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // The row-number header grows with the rows: the frozen columns move with it.
    void updateGeometries() override;
    // A frozen cell is edited where it is seen, over the columns beneath it.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    void updateFrozenGeometry();
    int frozenWidth() const;

    FrozenPart* m_frozen;
    QWidget* m_edge; // the line along the frozen part's right side
    int m_count = 0;
};

} // namespace tovrel::qc
