#pragma once

#include <QAbstractTableModel>
#include <functional>

namespace tovrel {
class Dialogs;
}
namespace tovrel::localtable {
class Table;
}

namespace tovrel::basedata {

// The one-row grid of the data-conditions dialog: the 17 per-material values of the first
// pp1 record, each a whole number 0–99, written straight into the table's buffer; a typed
// value that is none is refused with a message naming the column. There is only the one
// row, so the grid never stands on another record.
class DataConditionsGrid final : public QAbstractTableModel {
public:
    // `pp1` gives the table on its first record each time it is called.
    DataConditionsGrid(std::function<localtable::Table&()> pp1, Dialogs& dialogs, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::function<localtable::Table&()> m_pp1;
    Dialogs& m_dialogs;
};

} // namespace tovrel::basedata
