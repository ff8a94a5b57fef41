#pragma once

#include "platform/db/values.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <type_traits>
#include <variant>
#include <vector>

namespace tovrel {

// One column of a basic-data table and the member of a row struct that holds it. Reading a
// server row, binding an insert or update and writing a local record all walk the same list,
// so a column cannot be read under one name and written under another.
template <class Row>
struct ColumnBinding {
    QString name;
    std::variant<QString Row::*, int Row::*, double Row::*> member;

    QVariant get(const Row& row) const {
        return std::visit([&row](auto pointer) { return QVariant(row.*pointer); }, member);
    }

    // A value from a connection or a local table, through the one set of readers: NULL or
    // blank reads as 0 or empty text.
    void set(Row& row, const QVariant& value) const {
        std::visit(
            [&row, &value](auto pointer) {
                using Value = std::remove_cvref_t<decltype(row.*pointer)>;
                if constexpr (std::is_same_v<Value, QString>)
                    row.*pointer = db::readText(value);
                else if constexpr (std::is_same_v<Value, int>)
                    row.*pointer = db::readInt(value);
                else
                    row.*pointer = db::readDouble(value);
            },
            member);
    }
};

template <class Row>
using ColumnBindings = std::vector<ColumnBinding<Row>>;

template <class Row>
QStringList columnNames(const ColumnBindings<Row>& columns) {
    QStringList names;
    for (const ColumnBinding<Row>& column : columns) names << column.name;
    return names;
}

template <class Row>
QVariantList columnValues(const ColumnBindings<Row>& columns, const Row& row) {
    QVariantList values;
    for (const ColumnBinding<Row>& column : columns) values << column.get(row);
    return values;
}

} // namespace tovrel
