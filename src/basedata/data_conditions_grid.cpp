/*
 * Presents the material columns of one table record as a single editable grid row. The column
 * number indexes kMaterialColumns, which supplies both the field name for reading and writing and
 * the caption for the header. No value is cached: data and setData call the m_pp1 function each
 * time, so the grid shows what the table's buffer holds, including edits not yet committed.
 */
#include "basedata/data_conditions_grid.h"

#include "basedata/data_conditions.h"
#include "basedata/super_screen_entry_format.h"
#include "platform/core/dialogs.h"
#include "platform/localtable/table.h"

#include <QBrush>
#include <QFont>

namespace tovrel::basedata {
namespace {

// Used both to read the typed text and to word the refusal, so the rule and the message cannot
// drift apart.
const EntryFormat kValueFormat{2, 0};

QString fieldOf(int column) {
    return QString::fromLatin1(kMaterialColumns[static_cast<std::size_t>(column)].field);
}

QString captionOf(int column) {
    return QString::fromLatin1(kMaterialColumns[static_cast<std::size_t>(column)].caption);
}

} // namespace

DataConditionsGrid::DataConditionsGrid(std::function<localtable::Table&()> pp1, Dialogs& dialogs,
                                       QObject* parent)
    : QAbstractTableModel(parent), m_pp1(std::move(pp1)), m_dialogs(dialogs) {}

int DataConditionsGrid::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children, so the count is 0
    // there.
    return parent.isValid() ? 0 : 1;
}

int DataConditionsGrid::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kMaterialColumns.size());
}

QVariant DataConditionsGrid::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const std::optional<double> value = m_pp1().number(fieldOf(index.column()));
    // A blank field gives an empty cell, not 0. A stored fraction is cut, not rounded, so 12.9
    // appears as 12. The same value serves display and editing.
    return value ? QVariant(static_cast<int>(*value)) : QVariant();
}

bool DataConditionsGrid::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const QString text = value.toString().trimmed();
    // An empty QVariant is what a cleared cell writes. Text of blanks alone counts as cleared too,
    // because it was trimmed first.
    QVariant stored; // a cleared cell leaves the field blank
    if (!text.isEmpty()) {
        const std::optional<double> number = kValueFormat.read(text);
        if (!number) {
            m_dialogs.message(formatRefusal(captionOf(index.column()), kValueFormat), kEntryRefusalTitle,
                              Icon::Exclamation);
            // Returning before setValue leaves the buffer and the displayed value as they were.
            return false;
        }
        stored = static_cast<int>(*number);
    }
    m_pp1().setValue(fieldOf(index.column()), stored);
    // Views repaint a cell on this signal, so it has to follow the write.
    emit dataChanged(index, index);
    return true;
}

QVariant DataConditionsGrid::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromLatin1(kMaterialColumns[static_cast<std::size_t>(section)].caption);
    case Qt::TextAlignmentRole:
        return Qt::AlignCenter;
    case Qt::ForegroundRole:
        return QBrush(Qt::blue);
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        font.setPointSize(12);
        return font;
    }
    default:
        return {};
    }
}

Qt::ItemFlags DataConditionsGrid::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // The base flags do not include editing; without this bit a view would open no editor and
    // setData would not be reached by typing.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

} // namespace tovrel::basedata
