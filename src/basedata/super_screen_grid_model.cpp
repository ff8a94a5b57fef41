/*
 * Adapts rows held elsewhere to a Qt table through the functions in Source. The model stores the
 * captions and the highlighted row but no cell texts, so whoever changes the rows has to call
 * refresh() for attached views to ask again.
 */
#include "basedata/super_screen_grid_model.h"

namespace tovrel::basedata {

const QColor SuperScreenGridModel::kCurrentRow(255, 255, 170);

SuperScreenGridModel::SuperScreenGridModel(QStringList captions, Source source, QObject* parent)
    : QAbstractTableModel(parent), m_captions(std::move(captions)), m_source(std::move(source)) {}

void SuperScreenGridModel::refresh() {
    // The rows have already changed in their owner, so nothing happens between the two calls; the
    // reset makes views drop their old indexes.
    beginResetModel();
    endResetModel();
}

void SuperScreenGridModel::setCurrentRow(std::optional<int> row) {
    m_current = row;
    // Covers the whole grid, since the former row must lose its colour as the new one gains it. An
    // empty grid has no corner cells to name.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

int SuperScreenGridModel::rowCount(const QModelIndex& parent) const {
    // A flat table: cells have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : m_source.rowCount();
}

int SuperScreenGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_captions.size());
}

QVariant SuperScreenGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_source.text(index.row(), index.column());
    case Qt::EditRole:
        // Lets the cell editor start from a fuller text than the rounded one on display.
        return m_source.editText ? m_source.editText(index.row(), index.column())
                                 : m_source.text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // An unset current row equals no row number, so nothing is highlighted then.
        if (m_current == index.row()) return kCurrentRow;
        return {};
    default:
        return {};
    }
}

bool SuperScreenGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !m_source.edit) return false;
    if (!m_source.edit(index.row(), index.column(), value.toString())) return false;
    // Announces this one cell; if an edit alters others as well, they need refresh().
    emit dataChanged(index, index);
    return true;
}

QVariant SuperScreenGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return m_captions.value(section);
    // Row headers count from 1.
    return section + 1;
}

Qt::ItemFlags SuperScreenGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (m_source.edit) flags |= Qt::ItemIsEditable;
    return flags;
}

} // namespace tovrel::basedata
