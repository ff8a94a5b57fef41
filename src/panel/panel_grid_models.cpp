/*
 * Feeds the two pages of the panel screen to Qt table views. Page 1 shares a finished page object
 * and asks it for each cell's text, while page 2 keeps a copy of a local table and maps visible
 * rows and columns to table rows and fields when the table is set. Both models count the current
 * row from 1 while Qt's indexes count from 0. New contents go in through a model reset; moving the
 * current row only repaints the two rows concerned.
 */
#include "panel/panel_grid_models.h"

#include "platform/core/optional_number.h"
#include "platform/text/date_text.h"
#include "platform/text/number_field.h"

namespace tovrel::panel {
namespace {

// Two wordings because page 1 speaks of a batch, while a page 2 row stands for a whole load.
const QString kSetMissingTip = QStringLiteral("설정 기록 없음: 이 배치의 설정값은 0으로 합산했습니다.");
const QString kSetMissingLoadTip = QStringLiteral(
    "설정 기록 없음: 이 차량의 배치 중 설정 기록이 없는 배치가 있어 그 설정값을 0으로 합산했습니다.");

QVariant header(const QStringList& headers, int section, Qt::Orientation orientation, int role) {
    if (role != Qt::DisplayRole) return {};
    // Row numbers start at 1, matching the numbering of the current row.
    if (orientation == Qt::Vertical) return section + 1;
    return section < headers.size() ? QVariant(headers[section]) : QVariant();
}

} // namespace

void Page1Model::setPage(std::shared_ptr<const Page1> page) {
    beginResetModel();
    m_page = std::move(page);
    // The page brings its own current row, so an earlier choice is lost; without a page it is 0,
    // which matches no row.
    m_current = m_page ? m_page->currentRow : 0;
    endResetModel();
}

void Page1Model::setCurrentRow(int row) {
    if (row == m_current) return;
    const int before = m_current;
    m_current = row;
    // The old row must lose its colour and the new one gain it: going from 3 to 5 repaints index
    // rows 2 and 4. Numbers outside the grid, such as 0, are stored but emit nothing.
    for (int r : {before, row})
        if (r >= 1 && r <= rowCount()) emit dataChanged(index(r - 1, 0), index(r - 1, columnCount() - 1));
}

int Page1Model::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_page ? 0 : static_cast<int>(m_page->rows.size());
}

int Page1Model::columnCount(const QModelIndex& parent) const {
    // Does not depend on a page, so the headers stay when the grid is cleared.
    return parent.isValid() ? 0 : static_cast<int>(page1Headers().size());
}

QVariant Page1Model::data(const QModelIndex& index, int role) const {
    // Also guards the page pointer: without a page the row count is 0, so no index passes.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const DayRow& row = m_page->rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return m_page->cell(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return index.column() >= 16 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
    case Qt::BackgroundRole:
        // The first match wins, so an error row stays grey even when it is the current row, and
        // the current row hides the missing-record colour.
        if (row.isError()) return kErrorRowColour;
        if (index.row() + 1 == m_current) return kCurrentRowColour;
        if (row.setMissing) return kSetMissingColour;
        return QColor(Qt::white);
    case Qt::ToolTipRole:
        return row.setMissing ? QVariant(kSetMissingTip) : QVariant();
    default:
        return {};
    }
}

QVariant Page1Model::headerData(int section, Qt::Orientation orientation, int role) const {
    return header(page1Headers(), section, orientation, role);
}

void Page2Model::setTable(const localtable::TableData& table) {
    beginResetModel();
    m_table = table;
    m_rows.clear();
    m_fields.clear();
    m_flags.clear();
    // A cleared model gets a table without fields; the maps then stay empty and nothing is looked
    // up.
    if (m_table.layout().count() > 0) {
        // From here on a grid row is a position in m_rows, not a table row. If table row 1 is
        // deleted, grid row 1 shows table row 2.
        for (int r = 0; r < m_table.rowCount(); ++r)
            if (!m_table.isDeleted(r)) m_rows.push_back(r);
        m_setMissing = m_table.layout().indexOf(kSetMissingField);
        for (const QString& name : page2Headers()) {
            // One entry per header, in header order, so a column number indexes both vectors. A
            // negative field leaves the column blank.
            m_fields.push_back(m_table.layout().indexOf(name));
            const QString flag = flagField(name);
            m_flags.push_back(flag.isEmpty() ? -1 : m_table.layout().indexOf(flag));
        }
    }
    // Keeps the user's row across a reload where it can: row 7 becomes 4 in a table of four rows,
    // 0 becomes 1, and an empty table gives 0.
    m_current = std::min(std::max(m_current, 1), static_cast<int>(m_rows.size()));
    endResetModel();
}

void Page2Model::setCurrentRow(int row) {
    if (row == m_current) return;
    const int before = m_current;
    m_current = row;
    for (int r : {before, row})
        if (r >= 1 && r <= rowCount()) emit dataChanged(index(r - 1, 0), index(r - 1, columnCount() - 1));
}

// Row and column are not checked, so both must lie inside the grid.
bool Page2Model::outside(int row, int column) const {
    const int flag = m_flags[static_cast<std::size_t>(column)];
    return flag >= 0 && m_table.number(m_rows[static_cast<std::size_t>(row)], flag).value_or(0) != 0;
}

bool Page2Model::setMissing(int row) const {
    // The field test comes first, so a table without the mark counts as having none.
    return m_setMissing >= 0 &&
           m_table.number(m_rows[static_cast<std::size_t>(row)], m_setMissing).value_or(0) != 0;
}

int Page2Model::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int Page2Model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(page2Headers().size());
}

QString Page2Model::cell(int row, int column) const {
    const int table = m_rows[static_cast<std::size_t>(row)];
    const int field = m_fields[static_cast<std::size_t>(column)];
    if (field < 0) return {};
    const QString name = page2Headers()[column];
    if (name == u"DATE") return dateText(m_table.date(table, field));
    if (m_table.layout().field(field).type == localtable::FieldType::Text)
        return m_table.text(table, field).trimmed();
    const OptionalNumber number = m_table.number(table, field);
    if (!number) return {};
    // Up to twelve significant digits, so a whole serial number such as 1234567 shows without
    // decimals.
    if (name == u"SNO") return QString::number(*number, 'g', 12);
    return decimalText(*number, name == u"M3" ? 2 : 1);
}

QVariant Page2Model::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    switch (role) {
    case Qt::DisplayRole:
        return cell(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return index.column() >= 7 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
    case Qt::BackgroundRole:
        // Order matters: a red error stays visible in the current row, and so does the yellow of
        // the time cell.
        if (outside(index.row(), index.column())) return kOutsideBandColour;
        if (index.column() == 1 && setMissing(index.row())) return kSetMissingColour;
        if (index.row() + 1 == m_current) return kCurrentRowColour;
        return QColor(Qt::white);
    case Qt::ToolTipRole:
        // The tip appears on every cell of the row, though only the time cell is coloured.
        return setMissing(index.row()) ? QVariant(kSetMissingLoadTip) : QVariant();
    default:
        return {};
    }
}

QVariant Page2Model::headerData(int section, Qt::Orientation orientation, int role) const {
    return header(page2Headers(), section, orientation, role);
}

} // namespace tovrel::panel
