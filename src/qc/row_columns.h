#pragma once

#include "platform/core/optional_number.h"
#include "platform/localtable/field.h"
#include "shell/column_binding.h"

#include <QDate>
#include <QString>

#include <span>
#include <variant>

namespace tovrel::qc {

// Generic access to the columns of a row struct, for the grid model, the CSV writer and the
// readers that fill rows from a result set by column name: each column's local-table field
// and its member, read and written through columnValue and setColumnValue.
template <class Row> using ColumnMember = std::variant<QDate Row::*, QString Row::*, OptionalNumber Row::*>;

template <class Row> struct RowColumn {
    localtable::Field field;
    ColumnMember<Row> member;
};

// Index of the column named `name` (case-insensitive, as result sets label them), or -1.
template <class Row> int columnIndex(std::span<const RowColumn<Row>> columns, const QString& name) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].field.name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

} // namespace tovrel::qc
