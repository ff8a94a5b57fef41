#pragma once

#include <QTableView>

namespace tovrel::qc {

// A table view whose first columns stay in view while the others scroll sideways: a second
// view over the left of this one shows them, on the same model, selection and delegate.
class FrozenColumnsView final : public QTableView {
public:
    explicit FrozenColumnsView(QWidget* parent = nullptr);

    // Call after setModel and setItemDelegate.
    void setFrozenColumnCount(int count);
    int frozenColumnCount() const { return m_count; }
    QTableView& frozenView() { return *m_frozen; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // The row-number header grows with the rows: the frozen columns move with it.
    void updateGeometries() override;

private:
    void updateFrozenGeometry();
    int frozenWidth() const;

    QTableView* m_frozen;
    int m_count = 0;
};

} // namespace tovrel::qc
