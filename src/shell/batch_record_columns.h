#pragma once

#include "platform/core/optional_number.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <span>
#include <type_traits>

namespace tovrel {

// The columns of the batch record tables (ds1000000, da1000000 and the written-data copy),
// as the schema creates them and in table order. The schema, the readers that fill their own
// row structs and the writers that insert a subset all name their columns through this one
// list, so a column renamed, dropped or given another kind shows at the first use rather
// than as an empty value on a listing.
enum class BatchColumnKind { Text, Number, Integer, Date, Identity };

struct BatchRecordColumn {
    QString name; // lower case, as created
    BatchColumnKind kind = BatchColumnKind::Number;
    int width = 0; // text columns
};

std::span<const BatchRecordColumn> batchRecordColumnList();

// The column named `name` (any case); std::logic_error for a name the tables do not have.
const BatchRecordColumn& batchRecordColumn(QStringView name);

// The named columns, each checked as above, in table order: the order an insert or select
// of a subset writes them.
QStringList batchRecordColumnsOf(std::initializer_list<QStringView> names);
// Every column but the named ones (each checked), in table order.
QStringList batchRecordColumnsExcept(std::initializer_list<QStringView> names);

// Whether a row struct's member of type Value can hold the column's values: text in QString,
// a date in QDate, a number, an integer or the row key in OptionalNumber, double or int.
template <class Value> bool holdsBatchColumn(BatchColumnKind kind) {
    if constexpr (std::is_same_v<Value, QString>)
        return kind == BatchColumnKind::Text;
    else if constexpr (std::is_same_v<Value, QDate>)
        return kind == BatchColumnKind::Date;
    else if constexpr (std::is_same_v<Value, OptionalNumber> || std::is_same_v<Value, double> ||
                       std::is_same_v<Value, int>)
        return kind == BatchColumnKind::Number || kind == BatchColumnKind::Integer ||
               kind == BatchColumnKind::Identity;
    else
        return false;
}

// The column's name as created; std::logic_error when `memberFits` is false.
QString checkedBatchColumn(QStringView name, bool memberFits);

// The column's name, checked as batchRecordColumn does and against the member's type: the
// name a row struct's binding keeps. std::logic_error when the member cannot hold it.
template <class Row, class Value> QString batchColumnFor(QStringView name, Value Row::*) {
    return checkedBatchColumn(name, holdsBatchColumn<Value>(batchRecordColumn(name).kind));
}

} // namespace tovrel
