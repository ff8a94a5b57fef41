/*
 * Presents truck rows owned by the caller as a table, and tracks which cells were typed into.
 * kColumns ties each grid column to a work-table column by name; the constructor turns the names
 * into TruckRow indexes for data and setData. setData writes straight into the caller's row and
 * keeps the earlier value in m_original, from which data takes the colours and tooltips. The marks
 * go when the value is typed back, the row is saved, or other rows are shown.
 */
#include "qc/qc_grid_model.h"

#include "platform/text/date_text.h"
#include "platform/text/number_field.h"

#include <QColor>
#include <QFont>

#include <algorithm>

namespace tovrel::qc {
namespace {

// One entry of kColumns. The Column enum indexes that table, so both must keep the same order:
// RealMoisture is 1, and entry 1 is "ssms1". Inserting a column means changing both.
struct GridColumn {
    const char* caption;
    const char* name;
};

// Caption and work-table column of each grid column, in grid order.
constexpr GridColumn kColumns[QcGridModel::ColumnCount] = {
    {"날짜", "date"},
    {"실표면", "ssms1"},
    {"판표면", "sms1"},
    {"시간", "time"},
    {"배치", "bn"},
    {"배합", "sno"},
    {"배합명", "type"},
    {"차량", "cn"},
    {"생산", "m3"},
    {"G1", "g1"},
    {"G2", "g2"},
    {"S1", "s1"},
    {"S2", "s2"},
    {"W1", "w1"},
    {"W2", "w2"},
    {"C1", "c1"},
    {"C2", "c2"},
    {"C3", "c3"},
    {"AD1", "ad1"},
    {"AD2", "ad2"},
    {"AD3", "ad3"},
    {"AD4", "ad4"},
    {"실계량S", "s_gol1"},
    {"실계량W", "s_w1"},
    {"실W/C", "s_wc1"},
    {"실S/A", "s_sa1"},
    {"실험28", "n28t"},
    {"예측28", "n28c"},
    {"슬럼프예측1", "spare1"},
    {"슬럼프예측2", "spare2"},
    {"슬럼프예측3", "spare3"},
    {"SPARE4", "spare4"},
};

// A value as the grid shows it: dates as the plant writes them, numbers with the field's
// decimals, texts trimmed; empty for a null value.
QString shownText(const QVariant& value, const localtable::Field& field) {
    if (value.isNull()) return {};
    if (value.typeId() == QMetaType::QDate) return dateText(value.toDate());
    if (field.type == localtable::FieldType::Number) return decimalText(value.toDouble(), field.decimals);
    return value.toString().trimmed();
}

} // namespace

const QColor QcGridModel::kCurrentRow(255, 157, 255);
const QColor QcGridModel::kEvenRow(230, 255, 230);
const QColor QcGridModel::kOddRow(255, 255, 255);
const QColor QcGridModel::kChangedInput(255, 236, 140);
const QColor QcGridModel::kChangedOther(255, 170, 90);
const QColor QcGridModel::kInputHeader(255, 226, 160);
const QColor QcGridModel::kFilledValue(196, 214, 242);

QString QcGridModel::filledTooltip(MoistureOrigin origin) {
    switch (origin) {
    case MoistureOrigin::Panel:
        return QStringLiteral("측정기 값 없음: 판표면 값(패널 설정값)으로 채운 값입니다. 측정값이 아닙니다.");
    case MoistureOrigin::Neighbours:
        return QStringLiteral("측정기 값 없음: 같은 차량의 앞뒤 행(2행 이내) 중 가장 큰 값으로 추정한 "
                              "값입니다. 측정값이 아닙니다.");
    // A measured value needs no explanation, so it falls through to the empty text.
    case MoistureOrigin::Reading:
        break;
    }
    return {};
}

QcGridModel::QcGridModel(QObject* parent) : QAbstractTableModel(parent) {
    for (const GridColumn& column : kColumns) {
        // The captions are copied because setSpareCaptions replaces the last four; kColumns itself
        // is constant.
        m_captions.append(QString::fromUtf8(column.caption));
        m_rowColumn.push_back(TruckRow::columnIndex(QString::fromLatin1(column.name)));
    }
}

QString QcGridModel::columnName(int column) {
    if (column < 0 || column >= ColumnCount) return {};
    return QString::fromLatin1(kColumns[column].name);
}

localtable::Field QcGridModel::field(int column) {
    // Built once, on the first call, so that painting and editing do not look the names up again.
    // A column out of range gets a default Field.
    static const std::vector<localtable::Field> fields = [] {
        std::vector<localtable::Field> out;
        for (const GridColumn& grid : kColumns)
            out.push_back(TruckRow::columns()[static_cast<std::size_t>(
                                                  TruckRow::columnIndex(QString::fromLatin1(grid.name)))]
                              .field);
        return out;
    }();
    if (column < 0 || column >= ColumnCount) return {};
    return fields[static_cast<std::size_t>(column)];
}

bool QcGridModel::isInputColumn(int column) {
    // Relies on the enum order: Test28 to Spare4 are columns 26 to 31, so a column inserted
    // between them becomes an input column too.
    return column == RealMoisture || (column >= Test28 && column <= Spare4);
}

void QcGridModel::markSaved(std::span<const std::size_t> rows) {
    for (const std::size_t row : rows) {
        const int r = static_cast<int>(row);
        bool any = false;
        // The keys are sorted by row, then column, so a row's marks lie together: for row 4 the
        // loop starts at the first key from (4, 0) on and stops at the first key of a later row.
        for (auto it = m_original.lower_bound({r, 0}); it != m_original.end() && it->first.first == r;) {
            it = m_original.erase(it);
            any = true;
        }
        // The saved moisture keeps its present origin; a later edit must not bring back the one
        // from before the save.
        m_originBefore.erase(r);
        if (any)
            emit dataChanged(index(r, 0), index(r, ColumnCount - 1), {Qt::BackgroundRole, Qt::ToolTipRole});
    }
}

void QcGridModel::showRows(std::vector<TruckRow>& rows, std::size_t count) {
    count = std::min(count, rows.size());
    // The same rows are recognised by the vector's address, not by its contents. Growing keeps the
    // marks and the view's position; a vector refilled with other rows needs a clear() first, or
    // the old marks would stay on the new rows.
    if (&rows == m_rows && count >= m_shown) {
        if (count == m_shown) return;
        // The last row is inclusive: going from 10 shown rows to 25 inserts rows 10 to 24.
        beginInsertRows({}, static_cast<int>(m_shown), static_cast<int>(count) - 1);
        m_shown = count;
        endInsertRows();
        return;
    }
    beginResetModel();
    m_rows = &rows;
    m_shown = count;
    // The marks are keyed by row number and would land on unrelated trucks once other rows are
    // shown.
    m_original.clear();
    m_originBefore.clear();
    endResetModel();
}

// Lets go of the caller's rows, so they may be destroyed afterwards. Unsaved marks are dropped
// with them; the current row number stays.
void QcGridModel::clear() {
    beginResetModel();
    m_rows = nullptr;
    m_shown = 0;
    m_original.clear();
    m_originBefore.clear();
    endResetModel();
}

// The pointer leads into the caller's vector and holds only until that vector is resized or
// replaced, so it is fetched anew for each call and not stored.
TruckRow* QcGridModel::shownRow(const QModelIndex& index) const {
    const auto row = static_cast<std::size_t>(index.row());
    if (!index.isValid() || !m_rows || row >= m_shown || row >= m_rows->size()) return nullptr;
    return &(*m_rows)[row];
}

// Captions beyond the fourth are ignored; with fewer than four, the remaining columns keep the
// caption they had.
void QcGridModel::setSpareCaptions(const QStringList& captions) {
    for (int i = 0; i < 4 && i < captions.size(); ++i)
        m_captions[Spare1 + i] = captions[i];
    emit headerDataChanged(Qt::Horizontal, Spare1, Spare4);
}

void QcGridModel::setCurrentRow(int rowNumber) {
    if (rowNumber == m_current) return;
    const int before = m_current;
    m_current = rowNumber;
    // Repaints the row that loses the highlight and the one that gains it: from 3 to 5, indexes 2
    // and 4. The range test is needed because the number may lie outside the shown rows, as the
    // initial 1 does in an empty grid.
    for (int row : {before, rowNumber})
        if (row >= 1 && row <= rowCount())
            emit dataChanged(index(row - 1, 0), index(row - 1, ColumnCount - 1), {Qt::BackgroundRole});
}

int QcGridModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent, which is a cell, reports none.
    return parent.isValid() ? 0 : static_cast<int>(m_shown);
}

int QcGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant QcGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int rowNumber = index.row() + 1;
    const auto changed = m_original.find({index.row(), index.column()});
    const TruckRow* shown = shownRow(index);
    const bool filled = index.column() == RealMoisture && shown && shown->ssms1 &&
                        shown->moistureOrigin != MoistureOrigin::Reading;
    if (role == Qt::BackgroundRole) {
        // The order sets which colour wins: unsaved input, then a filled moisture, then the
        // current row, then the banding. The highlight therefore does not hide a mark.
        if (changed != m_original.end()) return isInputColumn(index.column()) ? kChangedInput : kChangedOther;
        if (filled) return kFilledValue;
        if (rowNumber == m_current) return kCurrentRow;
        return rowNumber % 2 == 0 ? kEvenRow : kOddRow;
    }
    if (role == Qt::FontRole) {
        if (!filled) return {};
        QFont italic;
        italic.setItalic(true);
        return italic;
    }
    if (role == Qt::ToolTipRole) {
        if (filled) return filledTooltip(shown->moistureOrigin);
        if (changed == m_original.end()) return {};
        const QString was = shownText(changed->second, field(index.column()));
        return QStringLiteral("저장하지 않은 입력 (조회값: %1)")
            .arg(was.isEmpty() ? QStringLiteral("빈 값") : was);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole) return {};

    const int column = m_rowColumn[static_cast<std::size_t>(index.column())];
    const localtable::Field& field = TruckRow::columns()[static_cast<std::size_t>(column)].field;
    const bool isNumber = field.type == localtable::FieldType::Number;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (isNumber ? Qt::AlignRight : Qt::AlignLeft));

    const TruckRow* row = shownRow(index);
    if (!row) return {};
    const QVariant value = row->value(column);
    // The editor gets the stored value with its full precision; only the display text is rounded
    // to the field's decimals.
    if (role == Qt::EditRole) return value;
    return shownText(value, field);
}

bool QcGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TruckRow* row = shownRow(index);
    if (!row || role != Qt::EditRole) return false;
    const int column = m_rowColumn[static_cast<std::size_t>(index.column())];
    const QVariant before = row->value(column);
    if (!row->setValue(column, value)) return false;
    // Read back rather than taken from the argument, so that the comparison uses what the row
    // really holds.
    const QVariant after = row->value(column);
    // Null is compared separately because a null double can equal 0.0 as a QVariant; without it,
    // emptying a cell that holds 0 would pass as no change.
    if (after == before && after.isNull() == before.isNull()) return true;
    const std::pair<int, int> cell{index.row(), index.column()};
    const auto original = m_original.find(cell);
    if (original == m_original.end()) {
        // Only the first edit stores the earlier value: after 5, 6, 7 the tooltip still names 5,
        // and typing 5 again clears the mark.
        m_original.emplace(cell, before);
        // A moisture typed over a filled one is the user's reading.
        if (index.column() == RealMoisture) {
            m_originBefore.emplace(index.row(), row->moistureOrigin);
            row->moistureOrigin = MoistureOrigin::Reading;
        }
    } else if (original->second == after && original->second.isNull() == after.isNull()) {
        m_original.erase(original); // typed back to what the query gave
        // Undoes the change of origin as well: a filled 4.2 overtyped with 5.0 counts as a
        // reading, and typing 4.2 again makes it a filled value with its colour and italics.
        if (const auto origin = m_originBefore.find(index.row());
            index.column() == RealMoisture && origin != m_originBefore.end()) {
            row->moistureOrigin = origin->second;
            m_originBefore.erase(origin);
        }
    }
    // The font role belongs here because the italics come and go with the moisture's origin.
    emit dataChanged(index, index,
                     {Qt::DisplayRole, Qt::EditRole, Qt::BackgroundRole, Qt::ToolTipRole, Qt::FontRole});
    return true;
}

QVariant QcGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && isInputColumn(section)) {
        // Input columns answer these two roles only; their caption still comes from the code
        // below.
        if (role == Qt::BackgroundRole) return kInputHeader;
        if (role == Qt::ToolTipRole) return QStringLiteral("입력 열: 값을 입력한 뒤 저장을 누르세요.");
    }
    if (role != Qt::DisplayRole) return {};
    // Row headers count from 1, the same numbers that setCurrentRow takes.
    if (orientation == Qt::Vertical) return section + 1;
    return section >= 0 && section < ColumnCount ? QVariant(m_captions[section]) : QVariant();
}

Qt::ItemFlags QcGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

} // namespace tovrel::qc
