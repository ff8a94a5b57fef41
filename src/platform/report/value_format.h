#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace tovrel::report {

// A number format of a layout: "W.D" is the shared number field of width W with D decimals
// (fewer decimals when they do not fit, asterisks when the integer part does not), ".D"
// exactly D decimals, "W" a whole number field of width W; a leading "," groups the whole
// part by thousands (",.0": 873,042). The text carries no padding; the cell aligns it.
struct NumberFormat {
    int width = 0; // 0: no width limit
    int decimals = 0;
    bool grouped = false;

    static std::optional<NumberFormat> parse(const QString& format);
    QString apply(double value) const;
};

// True for the number types a run value or a row value comes in (double, int, bool ...).
bool isNumber(const QVariant& value);

// A value as a layout shows it: numbers in `format` (their shortest form without one),
// dates as yyyy.mm.dd or in a date format ("yyyy년 MM월 dd일"), texts as they are; a text
// holding a number takes a number format too. Null values give an empty text.
QString formatValue(const QVariant& value, const QString& format);

} // namespace tovrel::report
