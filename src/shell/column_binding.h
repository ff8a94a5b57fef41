#pragma once

#include "platform/core/optional_number.h"
#include "platform/db/row_reader.h"
#include "platform/db/values.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <type_traits>
#include <variant>
#include <vector>

namespace tovrel {

// A column's value in a row struct, through the member that holds it. Reading a server row,
// binding an insert or update, writing a local record and a grid's cells all go through
// these, so each kind of member (text, int, double, date, optional number) converts the same
// way everywhere. A table family keeps its columns' members in a std::variant of the kinds
// it uses (ColumnBinding below, the QC rows' RowColumn).

// The member's value; a missing number as the NULL of a number column.
template <class Row, class Value> QVariant memberValue(const Row& row, Value Row::*member) {
    if constexpr (std::is_same_v<Value, OptionalNumber>)
        return db::numberVariant(row.*member);
    else
        return QVariant(row.*member);
}

// A value from a connection, a local table or an editor, through the readers of db/values.h:
// NULL or blank reads as empty text, 0, no date or no number. False when the value is text
// that is no number (or no date) for the member: a date or optional number then keeps its
// value, an int or double holds 0.
template <class Row, class Value>
[[nodiscard]] bool setMemberValue(Row& row, Value Row::*member, const QVariant& value) {
    if constexpr (std::is_same_v<Value, QString>) {
        row.*member = db::readText(value);
        return true;
    } else if constexpr (std::is_same_v<Value, QDate>) {
        const QDate date = db::readDate(value);
        if (!date.isValid() && !db::isBlank(value)) return false;
        row.*member = date;
        return true;
    } else {
        static_assert(std::is_same_v<Value, OptionalNumber> || std::is_same_v<Value, int> ||
                      std::is_same_v<Value, double>);
        const std::optional<double> number = db::readOptionalDouble(value);
        const bool readable = number || db::isBlank(value);
        if constexpr (std::is_same_v<Value, OptionalNumber>) {
            if (readable) row.*member = number;
        } else if constexpr (std::is_same_v<Value, int>) {
            row.*member = db::readInt(value);
        } else {
            row.*member = number.value_or(0.0);
        }
        return readable;
    }
}

// The same through a std::variant of members.
template <class Row, class Member> QVariant columnValue(const Row& row, const Member& member) {
    return std::visit([&row](auto pointer) { return memberValue(row, pointer); }, member);
}

template <class Row, class Member>
[[nodiscard]] bool setColumnValue(Row& row, const Member& member, const QVariant& value) {
    return std::visit([&row, &value](auto pointer) { return setMemberValue(row, pointer, value); }, member);
}

// One column of a basic-data table by its name.
template <class Row> struct ColumnBinding {
    QString name;
    std::variant<QString Row::*, int Row::*, double Row::*> member;

    QVariant get(const Row& row) const { return columnValue(row, member); }
    // The basic-data tables' number columns hold numbers; anything unreadable reads as 0.
    void set(Row& row, const QVariant& value) const { static_cast<void>(setColumnValue(row, member, value)); }
    // The same from a column of a row being read, as set() reads it.
    void read(Row& row, const db::RowReader& reader, int column) const {
        std::visit(
            [&](auto pointer) {
                using Value = std::remove_reference_t<decltype(row.*pointer)>;
                if constexpr (std::is_same_v<Value, QString>)
                    row.*pointer = reader.text(column);
                else if constexpr (std::is_same_v<Value, int>)
                    row.*pointer = static_cast<int>(std::lround(reader.number(column).value_or(0.0)));
                else
                    row.*pointer = reader.number(column).value_or(0.0);
            },
            member);
    }
};

template <class Row> using ColumnBindings = std::vector<ColumnBinding<Row>>;

template <class Row> QStringList columnNames(const ColumnBindings<Row>& columns) {
    QStringList names;
    for (const ColumnBinding<Row>& column : columns)
        names << column.name;
    return names;
}

template <class Row> QVariantList columnValues(const ColumnBindings<Row>& columns, const Row& row) {
    QVariantList values;
    for (const ColumnBinding<Row>& column : columns)
        values << column.get(row);
    return values;
}

} // namespace tovrel
