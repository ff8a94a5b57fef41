/*
 * Gives a layout one way to read rows that come either from table data or from plain value lists.
 * The factory functions fill one of the two forms and set m_fromTable, which the accessors use to
 * choose their branch. For table data, a row number is a position in m_tableRows, which leads to
 * the real row in m_data. Callers get a column number from columnIndex() and must keep rows within
 * 0 to count() - 1, as the accessors do not check them.
 */
#include "platform/report/report_rows.h"

#include "platform/localtable/table.h"
#include "platform/report/value_format.h"
#include "platform/text/date_text.h"
#include "platform/text/leading_number.h"

namespace tovrel::report {

ReportRows ReportRows::fromTable(const localtable::Table& table) {
    ReportRows rows;
    rows.m_fromTable = true;
    rows.m_data = table.data();
    const std::vector<int> records = table.visibleRecords();
    rows.m_tableRows.reserve(records.size());
    // Record numbers start at 1 and data rows at 0, so visible records 3, 1 are stored as 2, 0.
    for (const int recno : records)
        rows.m_tableRows.push_back(recno - 1);
    return rows;
}

ReportRows ReportRows::fromData(localtable::TableData data) {
    ReportRows rows;
    rows.m_fromTable = true;
    rows.m_data = std::move(data);
    // From here on only rows.m_data may be read, because `data` has been moved from.
    rows.m_tableRows.reserve(static_cast<size_t>(rows.m_data.rowCount()));
    for (int row = 0; row < rows.m_data.rowCount(); ++row)
        if (!rows.m_data.isDeleted(row)) rows.m_tableRows.push_back(row);
    return rows;
}

ReportRows ReportRows::fromValues(QStringList columns, QList<QVariantList> values) {
    ReportRows rows;
    rows.m_columns = std::move(columns);
    rows.m_values = std::move(values);
    return rows;
}

int ReportRows::count() const {
    return m_fromTable ? static_cast<int>(m_tableRows.size()) : static_cast<int>(m_values.size());
}

QStringList ReportRows::columns() const {
    if (!m_fromTable) return m_columns;
    QStringList names;
    for (const localtable::Field& field : m_data.layout().fields())
        names.append(field.name);
    return names;
}

int ReportRows::columnIndex(QStringView name) const {
    // Among plain columns whose names differ only in case, the first one wins.
    if (m_fromTable) return m_data.layout().indexOf(name);
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        if (QStringView(m_columns[i]).compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

QVariant ReportRows::value(int row, int column) const {
    if (m_fromTable) return m_data.value(m_tableRows[static_cast<size_t>(row)], column);
    const QVariantList& values = m_values[row];
    // A row list shorter than the column list is allowed: its missing cells read as an invalid
    // QVariant, which number() treats as blank.
    return column < values.size() ? values[column] : QVariant();
}

std::optional<double> ReportRows::number(int row, int column) const {
    if (m_fromTable) return m_data.number(m_tableRows[static_cast<size_t>(row)], column);
    const QVariant v = value(row, column);
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (isNumber(v)) return v.toDouble();
    const QString text = v.toString();
    // Text made up only of spaces counts as blank, not as zero.
    if (text.trimmed().isEmpty()) return std::nullopt;
    return leadingNumber(text);
}

QString ReportRows::text(int row, int column) const {
    if (m_fromTable) {
        const int at = m_tableRows[static_cast<size_t>(row)];
        switch (m_data.layout().field(column).type) {
        case localtable::FieldType::Number:
        case localtable::FieldType::Float: {
            const std::optional<double> n = m_data.number(at, column);
            // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 shows as 0.3 and
            // 1250.50 as 1250.5. A blank number gives empty text rather than 0.
            return n ? QString::number(*n, 'g', 15) : QString();
        }
        case localtable::FieldType::Date:
            return dateText(m_data.date(at, column));
        default:
            return m_data.text(at, column);
        }
    }
    return formatValue(value(row, column), {});
}

} // namespace tovrel::report
