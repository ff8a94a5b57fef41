#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

namespace tovrel {

// Dates are shown and typed as yyyy.mm.dd (2024.03.05) throughout the system.

// An invalid date gives an empty text.
QString dateText(const QDate& date);

// Exactly "yyyy.mm.dd" with two-digit month and day and a date that exists; anything else
// (blanks, other separators, 2024.02.30) gives an invalid QDate.
QDate parseDateText(QStringView text);

} // namespace tovrel
