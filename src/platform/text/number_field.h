#pragma once

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <optional>

namespace tovrel {

// Rounding and number fields as the plant's printed lists and report files show them.
//
// Rounding works on the shortest decimal text that reads back as the same double, so a
// value is rounded as a clerk reads it: 2.675 to two decimals is 2.68 (its binary value is
// 2.67499999...). Halves go away from zero: 0.5 → 1, -0.5 → -1.

// |value| × 10^decimals rounded as the routines below round it, as an integer, reckoned
// without digit strings: below 2^43 the scaled value lies within 0.002 of the shortest
// digits scaled, so its nearest integer is theirs unless it lies near a half. nullopt where
// this cannot be sure (near a half, above 2^43, not finite) or for more than 6 decimals:
// the digit strings decide then. The fast path of these routines and of table fields.
inline constexpr double kScaledPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
inline std::optional<std::uint64_t> scaledRoundedDigits(double value, int decimals) {
    if (decimals < 0 || decimals > 6) return std::nullopt;
    const double scaled = std::fabs(value) * kScaledPowersOfTen[decimals];
    if (!(scaled < 0x1p43)) return std::nullopt;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < 0.01) return std::nullopt;
    return static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
}

// `value` rounded to `decimals` places (negative decimals count as 0). Non-finite values
// are returned unchanged.
double roundHalfAway(double value, int decimals);

// `value` rounded to `decimals` places and written with exactly that many decimals, no
// blanks, "-" only when the rounded value is not zero: decimalText(2.0, 2) == "2.00",
// decimalText(-0.001, 2) == "0.00". Non-finite values give "nan", "inf" or "-inf".
QString decimalText(double value, int decimals);

// `value` in a field of `width` characters with `decimals` places, right-aligned. When the
// decimals do not fit, fewer are shown (the point goes too when none fit); when the integer
// part does not fit, or the value is not finite, the field is filled with "*".
QString numberField(double value, int width, int decimals);
// The same field appended to printer text (the field is ASCII).
void appendNumberField(QByteArray& out, double value, int width, int decimals);

} // namespace tovrel
