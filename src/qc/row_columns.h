#pragma once

#include "platform/core/optional_number.h"
#include "platform/localtable/field.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <span>
#include <variant>

namespace tovrel::qc {

// Generic access to the columns of a row struct, for the grid model, the CSV writer and the
// readers that fill rows from a result set by column name.

template <class Row>
using ColumnMember = std::variant<QDate Row::*, QString Row::*, OptionalNumber Row::*>;

template <class Row> struct RowColumn {
    localtable::Field field;
    ColumnMember<Row> member;
};

// Conversions between the stored values and QVariant. A null number becomes a null double
// variant; from a variant, null, invalid and blank text read as null, a text as its number
// (psqlODBC hands real columns over as text). Returns false when the variant does not convert.
QVariant numberVariant(const OptionalNumber& number);
bool readNumber(const QVariant& value, OptionalNumber& number);
bool readDate(const QVariant& value, QDate& date);
QString readText(const QVariant& value);

template <class Row> QVariant columnValue(const Row& row, const ColumnMember<Row>& member) {
    return std::visit(
        [&row](auto pointer) -> QVariant {
            using Value = std::remove_cvref_t<decltype(row.*pointer)>;
            if constexpr (std::is_same_v<Value, OptionalNumber>)
                return numberVariant(row.*pointer);
            else
                return QVariant(row.*pointer);
        },
        member);
}

template <class Row> bool setColumnValue(Row& row, const ColumnMember<Row>& member, const QVariant& value) {
    return std::visit(
        [&row, &value](auto pointer) -> bool {
            using Value = std::remove_cvref_t<decltype(row.*pointer)>;
            if constexpr (std::is_same_v<Value, OptionalNumber>)
                return readNumber(value, row.*pointer);
            else if constexpr (std::is_same_v<Value, QDate>)
                return readDate(value, row.*pointer);
            else {
                row.*pointer = readText(value);
                return true;
            }
        },
        member);
}

// Index of the column named `name` (case-insensitive, as result sets label them), or -1.
template <class Row> int columnIndex(std::span<const RowColumn<Row>> columns, const QString& name) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].field.name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

} // namespace tovrel::qc
