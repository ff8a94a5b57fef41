#include "platform/text/number_field.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>

namespace tovrel {
namespace {

// A finite double as its shortest round-trip decimal digits: value = 0.digits × 10^point.
struct DecimalDigits {
    bool negative = false;
    std::string digits; // no leading zeros; empty for zero
    int point = 0;      // how many of the digits stand before the decimal point
};

DecimalDigits shortestDigits(double value) {
    DecimalDigits out;
    out.negative = std::signbit(value);
    if (value == 0) return out;
    char buffer[64];
    // Scientific form "d.ddde±x": the digits are those of the shortest exact round trip.
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string text(buffer, end);
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') out.digits += text[i];
    out.point = std::stoi(text.substr(e + 1)) + 1;
    return out;
}

// The magnitude rounded half up to `decimals` places as integer digits and fraction digits.
struct Rounded {
    std::string integerPart; // at least "0"
    std::string fraction;    // exactly `decimals` digits
    bool isZero() const {
        return integerPart.find_first_not_of('0') == std::string::npos &&
               fraction.find_first_not_of('0') == std::string::npos;
    }
};

Rounded roundDigits(const DecimalDigits& number, int decimals) {
    // Keep the digits up to the cut (which may lie before the first digit), padded with zeros.
    const int kept = number.point + decimals;
    std::string digits;
    if (kept > 0) {
        digits = number.digits.substr(0, static_cast<std::size_t>(kept));
        digits.resize(static_cast<std::size_t>(kept), '0');
    }
    const bool roundUp = kept >= 0 && static_cast<std::size_t>(kept) < number.digits.size() &&
                         number.digits[static_cast<std::size_t>(kept)] >= '5';
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
            digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0)
            ++digits[static_cast<std::size_t>(i)];
        else
            digits.insert(digits.begin(), '1');
    }
    // Now digits holds the rounded value times 10^decimals.
    if (digits.size() < static_cast<std::size_t>(decimals) + 1)
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    const std::size_t split = digits.size() - static_cast<std::size_t>(decimals);
    return {digits.substr(0, split), digits.substr(split)};
}

std::string fixedText(double value, int decimals) {
    decimals = std::max(decimals, 0);
    const DecimalDigits number = shortestDigits(value);
    const Rounded rounded = roundDigits(number, decimals);
    std::string text = number.negative && !rounded.isZero() ? "-" : "";
    text += rounded.integerPart;
    if (decimals > 0) text += '.' + rounded.fraction;
    return text;
}

} // namespace

double roundHalfAway(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    // The quotient is the double nearest the rounded decimal, as reading its text gives.
    if (const auto digits = scaledRoundedDigits(value, std::max(decimals, 0))) {
        if (*digits == 0) return 0.0;
        const double magnitude = static_cast<double>(*digits) / kScaledPowersOfTen[std::max(decimals, 0)];
        return std::signbit(value) ? -magnitude : magnitude;
    }
    const std::string text = fixedText(value, decimals);
    double out = 0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

QString decimalText(double value, int decimals) {
    if (std::isnan(value)) return QStringLiteral("nan");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    return QString::fromStdString(fixedText(value, decimals));
}

namespace {

enum class QuickField { Written, TooLong, Unsure };

// The field through the scaled digits where they are sure of the rounding, written
// straight into `out` (no text in between: printed lists call this for every cell).
QuickField appendQuickField(QByteArray& out, double value, int width, int places) {
    const auto digits = scaledRoundedDigits(value, places);
    if (!digits) return QuickField::Unsure;
    // Digits from the last: the fraction, the point, the integer part (at least "0"), the sign.
    char buffer[32];
    char* const end = buffer + sizeof buffer;
    char* at = end;
    std::uint64_t rest = *digits;
    for (int i = 0; i < places; ++i, rest /= 10)
        *--at = static_cast<char>('0' + rest % 10);
    if (places > 0) *--at = '.';
    do {
        *--at = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (std::signbit(value) && *digits != 0) *--at = '-';
    const auto length = static_cast<int>(end - at);
    if (length > width) return QuickField::TooLong;
    out.append(width - length, ' ');
    out.append(at, length);
    return QuickField::Written;
}

} // namespace

void appendNumberField(QByteArray& out, double value, int width, int decimals) {
    width = std::max(width, 0);
    if (std::isfinite(value)) {
        for (int places = std::max(decimals, 0); places >= 0; --places) {
            const QuickField quick = appendQuickField(out, value, width, places);
            if (quick == QuickField::Written) return;
            if (quick == QuickField::TooLong) continue;
            const std::string text = fixedText(value, places);
            if (static_cast<int>(text.size()) <= width) {
                out.append(width - static_cast<int>(text.size()), ' ');
                out.append(text.data(), static_cast<qsizetype>(text.size()));
                return;
            }
        }
    }
    out.append(width, '*');
}

QString numberField(double value, int width, int decimals) {
    QByteArray field;
    appendNumberField(field, value, width, decimals);
    return QString::fromLatin1(field);
}

} // namespace tovrel
