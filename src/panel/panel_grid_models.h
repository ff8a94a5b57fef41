#pragma once

#include "panel/panel_pages.h"
#include "platform/localtable/table_data.h"

#include <QAbstractTableModel>
#include <QColor>

#include <memory>

namespace tovrel::panel {

// Row colours of the two pages.
inline const QColor kErrorRowColour{192, 192, 192};
inline const QColor kCurrentRowColour{255, 157, 255};
// Additions of ours: a batch without its set record, and an error outside its band.
inline const QColor kSetMissingColour{255, 236, 150};
inline const QColor kOutsideBandColour{255, 110, 110};

// The page-1 grid: the 33 columns of the day's rows, the error rows grey, the current row
// pink; a batch without its set record (and its load's summary rows) pale yellow with a tip.
class Page1Model final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setPage(std::shared_ptr<const Page1> page);
    void clear() { setPage(nullptr); }
    void setCurrentRow(int row); // 1-based
    int currentRow() const { return m_current; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::shared_ptr<const Page1> m_page;
    int m_current = 0;
};

// The page-2 grid: the loads outside the bands from excel\EXCHUL (rows marked deleted are
// not shown), 26 columns, the current row pink, each error outside its band red; the time of
// a load with a batch lacking its set record pale yellow with a tip.
class Page2Model final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTable(const localtable::TableData& table);
    void clear() { setTable({}); }
    void setCurrentRow(int row); // 1-based
    int currentRow() const { return m_current; }
    // Whether the cell's error lies outside its band.
    bool outside(int row, int column) const;
    bool setMissing(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString cell(int row, int column) const;

    localtable::TableData m_table;
    std::vector<int> m_rows;   // visible rows of the table
    std::vector<int> m_fields; // field of each column
    std::vector<int> m_flags;  // flag field of each column, -1 for none
    int m_setMissing = -1;     // field of the missing-set-record mark
    int m_current = 0;
};

} // namespace tovrel::panel
