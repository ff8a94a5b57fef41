/*
 * Presents a table's visible records to a Qt view through a list of record numbers, one per row.
 * Reads look up the record number and take the value from the table's data, while edits, appends
 * and deletions first move the table's current record with goTo and then act on it. The list is a
 * snapshot, so changes that can alter which records are shown, or their order, are followed by a
 * reload. The table and the dialogs are held by reference and must outlive the model.
 */
#include "platform/ui/record_browse_model.h"

#include "platform/core/dialogs.h"
#include "platform/localtable/table.h"
#include "platform/localtable/table_error.h"

#include <QDate>
#include <algorithm>

namespace tovrel {

using localtable::FieldType;

RecordBrowseModel::RecordBrowseModel(localtable::Table& table, std::vector<BrowseColumn> columns,
                                     Dialogs& dialogs, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_columns(std::move(columns)), m_dialogs(dialogs),
      m_recnos(table.visibleRecords()) {
    // `columns` has been moved from by now, so the loop reads m_columns. Both vectors keep the
    // same order: m_fields[i] belongs to m_columns[i].
    for (const BrowseColumn& column : m_columns)
        m_fields.push_back(m_table.layout().require(column.field));
}

// Gives 0 for a row outside the list, which callers take as "no record"; real record numbers start
// at 1.
int RecordBrowseModel::recnoAt(int row) const {
    return row >= 0 && row < rowCount() ? m_recnos[static_cast<std::size_t>(row)] : 0;
}

int RecordBrowseModel::rowOf(int recno) const {
    const auto found = std::find(m_recnos.begin(), m_recnos.end(), recno);
    return found == m_recnos.end() ? -1 : static_cast<int>(found - m_recnos.begin());
}

// The table ends up on the new record, whose number is read there and looked up after the reload.
// The result is -1 when the filter hides the new record.
int RecordBrowseModel::appendCarry(int row) {
    if (recnoAt(row) > 0) {
        m_table.goTo(recnoAt(row));
        m_table.appendCarry();
    } else {
        m_table.appendBlank();
    }
    const int recno = m_table.recno();
    reload();
    return rowOf(recno);
}

void RecordBrowseModel::deleteRow(int row) {
    if (recnoAt(row) == 0) return;
    m_table.goTo(recnoAt(row));
    m_table.deleteRecord();
    reload();
}

// The model reset makes attached views drop their current cell and selection, so a caller that
// wants to keep a position must set it again.
void RecordBrowseModel::reload() {
    beginResetModel();
    m_recnos = m_table.visibleRecords();
    endResetModel();
}

int RecordBrowseModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent has none.
    return parent.isValid() ? 0 : static_cast<int>(m_recnos.size());
}

int RecordBrowseModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QString RecordBrowseModel::cellText(int row, int column) const {
    // Record numbers count from 1 and the data rows from 0: record 5 is data row 4. The row must
    // be one that is shown.
    const int recordRow = recnoAt(row) - 1;
    const int field = m_fields[static_cast<std::size_t>(column)];
    const localtable::Field& definition = m_table.layout().field(field);
    const QVariant value = m_table.data().value(recordRow, field);
    if (!value.isValid()) return {};
    switch (definition.type) {
    case FieldType::Number:
    case FieldType::Float:
        // Written with the field's own number of decimals: 2.5 in a field with two decimals shows
        // as "2.50".
        return QString::number(value.toDouble(), 'f', definition.decimals);
    case FieldType::Date:
        return value.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    case FieldType::Logical:
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case FieldType::Text:
        break;
    }
    return value.toString();
}

QVariant RecordBrowseModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // The editor starts from the same text the cell shows, so setData gets text back for every
    // field type.
    if (role == Qt::DisplayRole || role == Qt::EditRole) return cellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        const FieldType type =
            m_table.layout().field(m_fields[static_cast<std::size_t>(index.column())]).type;
        const bool number = type == FieldType::Number || type == FieldType::Float;
        return QVariant::fromValue((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

// Returns true only when the table took the value. Moving the table to the edited record has to
// come first, since setValue writes to the current one.
bool RecordBrowseModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const QString text = value.toString().trimmed();
    const int field = m_fields[static_cast<std::size_t>(index.column())];
    const bool isText = m_table.layout().field(field).type == FieldType::Text;
    try {
        m_table.goTo(recnoAt(index.row()));
        // A cleared number or date is blank, not zero.
        m_table.setValue(field, isText ? QVariant(value.toString())
                                       : (text.isEmpty() ? QVariant() : QVariant(text)));
    } catch (const localtable::TableError& error) {
        // Only a value that does not fit the field is the user's to correct; other table errors go
        // on to the caller.
        if (error.kind() != localtable::TableErrorKind::BadValue) throw;
        m_dialogs.message(error.message(),
                          m_columns[static_cast<std::size_t>(index.column())].caption.trimmed(),
                          Icon::Exclamation);
        return false;
    }
    // The edit may move the record within the table's order.
    if (m_table.visibleRecords() != m_recnos)
        reload();
    else
        emit dataChanged(index, index);
    return true;
}

QVariant RecordBrowseModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered by their place in the grid, not by record number.
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= columnCount()) return {};
    return m_columns[static_cast<std::size_t>(section)].caption;
}

Qt::ItemFlags RecordBrowseModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

} // namespace tovrel
