#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

namespace tovrel {

// Dates are shown and typed as yyyy.mm.dd (2024.03.05) throughout the system.

// An invalid date gives an empty text.
QString dateText(const QDate& date);

// Exactly "yyyy.mm.dd" with two-digit month and day and a date that exists; anything else
// (blanks, other separators, 2024.02.30) gives an invalid QDate.
QDate parseDateText(QStringView text);

// The date a value holds as a date: an invalid date for a null value, a QDate, a QDateTime's
// date. nullopt for any other type (text above all), which each reader parses in the forms
// its source writes.
std::optional<QDate> heldDate(const QVariant& value);

} // namespace tovrel
