#pragma once

#include "platform/localtable/table_data.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace tovrel::localtable {
class Table;
}

namespace tovrel::report {

// The rows a layout runs on, fixed when they are taken: the visible records of a local
// table in its order, the live records of a table in memory, or plain values. Column names
// are matched without regard to case. Copying is cheap (the table bytes are shared).
class ReportRows {
public:
    ReportRows() = default;

    // The records an opening shows now: not deleted, passing its filter, in its order.
    static ReportRows fromTable(const localtable::Table& table);
    // Every record of `data` that is not deleted, in file order.
    static ReportRows fromData(localtable::TableData data);
    // Rows in memory: one list of values per row, in the order of `columns`.
    static ReportRows fromValues(QStringList columns, QList<QVariantList> rows);

    int count() const;
    QStringList columns() const;
    // -1 when there is no such column.
    int columnIndex(QStringView name) const;

    QVariant value(int row, int column) const;
    // A number column's value, a text column's leading number; nullopt when blank.
    std::optional<double> number(int row, int column) const;
    // The value as text: text as stored (trailing blanks dropped), numbers in their shortest
    // form, dates as yyyy.mm.dd.
    QString text(int row, int column) const;

private:
    localtable::TableData m_data;
    std::vector<int> m_tableRows; // rows of m_data, in order
    QStringList m_columns;        // for plain values
    QList<QVariantList> m_values;
    bool m_fromTable = false;
};

} // namespace tovrel::report
