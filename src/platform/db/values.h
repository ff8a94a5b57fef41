#pragma once

#include "platform/core/optional_number.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// The one place where values read back from a connection become C++ values, and back. Drivers
// differ: over psqlODBC a real arrives as QString and NULL as an invalid QVariant;
// QSQLITE returns dates as text and may hand back 6.0 as the integer 6.
namespace tovrel::db {

// NULL, blank or unreadable → nullopt; numbers and number texts ("12.5", " 3 ") → value.
std::optional<double> readOptionalDouble(const QVariant& value);
// As above with 0 for nothing.
double readDouble(const QVariant& value);
// The nearest integer of readDouble (counters, kinds and units stored in number columns).
int readInt(const QVariant& value);
// NULL → empty; anything else as text, blanks kept.
QString readText(const QVariant& value);
// A date value, a date-time, or text starting "yyyy-MM-dd"; anything else → invalid date.
QDate readDate(const QVariant& value);
// NULL, invalid, or text of blanks only: a value that holds nothing (as opposed to text the
// readers above cannot read, which they also give as nothing).
bool isBlank(const QVariant& value);

// The other way, for statement parameters and models: a missing number as the NULL of a
// number column.
QVariant numberVariant(const OptionalNumber& number);

} // namespace tovrel::db
