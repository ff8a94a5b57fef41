#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

namespace tovrel {
class Dialogs;
}
namespace tovrel::localtable {
class Table;
}

namespace tovrel {

// One column of a record-browse window: a field of the table, its caption and its display
// width in characters.
struct BrowseColumn {
    QString field;
    QString caption;
    int width = 8;
};

// The visible records of an open local table (not deleted, through its filter, in its
// order) as grid rows, each cell editable. Edits go to the table as it was opened (written
// at once, or held until commit when buffered). A value the field cannot hold is refused
// with a message and leaves the field as it was.
class RecordBrowseModel final : public QAbstractTableModel {
public:
    RecordBrowseModel(localtable::Table& table, std::vector<BrowseColumn> columns, Dialogs& dialogs,
                      QObject* parent = nullptr);

    localtable::Table& table() const { return m_table; }
    const std::vector<BrowseColumn>& columns() const { return m_columns; }

    // The record number shown in a row, and the row of a record (-1 when not shown).
    int recnoAt(int row) const;
    int rowOf(int recno) const;

    // A new record that starts as a copy of the record in `row` (blank when there is none,
    // row -1); returns the row it is shown in.
    int appendCarry(int row);
    // Marks the record in `row` deleted; it is no longer shown.
    void deleteRow(int row);
    // Reads the visible records again (after the table changed outside the model).
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString cellText(int row, int column) const;

    localtable::Table& m_table;
    std::vector<BrowseColumn> m_columns;
    std::vector<int> m_fields; // field number of each column
    Dialogs& m_dialogs;
    std::vector<int> m_recnos;
};

} // namespace tovrel
