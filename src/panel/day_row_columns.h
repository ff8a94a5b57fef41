#pragma once

#include "panel/day_row.h"

#include <QString>

#include <span>
#include <variant>

namespace tovrel::panel {

// A batch record column as a day's row keeps it: in a member of its own, or as the quantity
// of a material.
using DayRowMember =
    std::variant<QDate DayRow::*, QString DayRow::*, OptionalNumber DayRow::*, BatchRecordMaterial>;

struct DayRowColumn {
    QString name;
    DayRowMember member;
};

// The batch record columns a day's row keeps, in table order.
std::span<const DayRowColumn> dayRowColumns();

} // namespace tovrel::panel
