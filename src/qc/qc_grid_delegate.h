#pragma once

#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

namespace tovrel::qc {

// The editors of the QC grid, one kind per column: a number field takes digits and at most
// as many decimals and whole digits as its work-table field holds (no sign: nothing in the
// grid is negative), and an empty editor leaves the cell empty; a text field takes at most
// its width. What does not fit is refused where it is typed, with a tooltip saying why.
// Enter commits and hands on to `onEnter` (the screen moves down a row). Each view has a
// delegate of its own: a view warns of, and ignores, an editor of another view.
class QcGridDelegate final : public QStyledItemDelegate {
public:
    explicit QcGridDelegate(QObject* parent = nullptr);

    void setOnEnter(std::function<void()> onEnter) { m_onEnter = std::move(onEnter); }
    // Asked before a typed number goes into its cell: false keeps the cell as it was (the
    // check has said why).
    void setValueCheck(std::function<bool(int column, double value)> check) {
        m_valueCheck = std::move(check);
    }

    // The largest number a grid column takes (its field's width and decimals).
    static double largestNumber(int column);

    // Commits what an open editor holds into its cell and closes it: before a query, a save
    // or anything else that reads or replaces the rows, so a typed value is never lost to a
    // key (F5, Ctrl+S) that leaves the focus in the editor.
    void commitOpenEditors();

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    std::function<void()> m_onEnter;
    std::function<bool(int column, double value)> m_valueCheck;
    // The check's message takes the focus from the editor, which commits it again: that
    // second commit is the same value and is not asked about twice.
    mutable bool m_checking = false;
    mutable QList<QPointer<QWidget>> m_open; // editors made and not yet closed
};

} // namespace tovrel::qc
