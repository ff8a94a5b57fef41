#pragma once

#include <QStyledItemDelegate>
#include <functional>

namespace tovrel::qc {

// The editors of the QC grid, one kind per column: a number field takes digits and at most
// as many decimals and whole digits as its work-table field holds (no sign: nothing in the
// grid is negative), and an empty editor leaves the cell empty; a text field takes at most
// its width. What does not fit is refused where it is typed, with a tooltip saying why.
// Enter commits and hands on to `onEnter` (the screen moves down a row).
class QcGridDelegate final : public QStyledItemDelegate {
public:
    explicit QcGridDelegate(QObject* parent = nullptr);

    void setOnEnter(std::function<void()> onEnter) { m_onEnter = std::move(onEnter); }

    // The largest number a grid column takes (its field's width and decimals).
    static double largestNumber(int column);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    std::function<void()> m_onEnter;
};

} // namespace tovrel::qc
