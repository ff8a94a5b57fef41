#include "platform/localtable/cell_codec.h"

#include "platform/localtable/table_error.h"
#include "platform/text/cp949.h"
#include "platform/text/date_text.h"
#include "platform/text/number_field.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tovrel::localtable {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\0';
}

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

[[noreturn]] void badValue(const Field& field, const QVariant& value) {
    throw TableError(TableErrorKind::BadValue,
                     QStringLiteral("필드 %1에 넣을 수 없는 값입니다: %2").arg(field.name, value.toString()));
}

// The number a value stands for; nullopt for a null or blank value.
std::optional<double> numberOf(const Field& field, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) return std::nullopt;
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok) badValue(field, value);
        return number;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok) badValue(field, value);
    return number;
}

QDate dateOf(const Field& field, const QVariant& value) {
    if (const std::optional<QDate> date = heldDate(value)) return *date;
    if (value.typeId() != QMetaType::QString) badValue(field, value);
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) return {};
    QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    if (!date.isValid()) date = parseDateText(text);
    if (!date.isValid()) badValue(field, value);
    return date;
}

char logicalOf(const Field& field, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return ' ';
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) return ' ';
        switch (text.front().toUpper().unicode()) {
        case 'T':
        case 'Y':
            return 'T';
        case 'F':
        case 'N':
            return 'F';
        default:
            badValue(field, value);
        }
    }
    return value.toBool() ? 'T' : 'F';
}

// The common case of writeFixedField without digit strings: the rounded digits reckoned
// from the scaled value (see scaledRoundedDigits). False where that cannot be sure or the
// number does not fit with all its decimals: the caller takes writeFixedField then.
bool writeScaledField(double value, int width, int decimals, char* out) {
    const std::optional<std::uint64_t> rounded = scaledRoundedDigits(value, decimals);
    if (!rounded) return false;
    std::uint64_t digits = *rounded;
    const bool negative = std::signbit(value) && digits != 0;

    // From the right: the decimals, the point, the integer part (at least one digit), the sign.
    // Built aside: a number that does not fit leaves the field as it was.
    char text[24];
    char* const end = text + sizeof text;
    char* at = end;
    for (int place = 0; place < decimals; ++place, digits /= 10)
        *--at = static_cast<char>('0' + digits % 10);
    if (decimals > 0) *--at = '.';
    do {
        *--at = static_cast<char>('0' + digits % 10);
        digits /= 10;
    } while (digits != 0);
    if (negative) *--at = '-';
    const auto length = static_cast<int>(end - at);
    if (length > width) return false;
    std::memset(out, ' ', static_cast<std::size_t>(width - length));
    std::memcpy(out + width - length, at, static_cast<std::size_t>(length));
    return true;
}

// numberField's text written straight into the field, without the string allocations of
// the general routine: the shortest round-trip digits in fixed notation, rounded half away
// from zero on those digits, fewer decimals when the field is too narrow. False when the
// integer part does not fit or the value is outside the range this path covers (the caller
// then takes the general routine, which gives the same text).
bool writeFixedField(double value, int width, int decimals, char* out) {
    const double magnitude = std::fabs(value);
    if (!(magnitude < 1e15)) return false; // beyond 2^53 fixed and shortest digits part ways
    char digits[64];
    const auto [end, error] =
        std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::fixed);
    if (error != std::errc()) return false;
    const char* point = std::find(digits, end, '.');
    const int integerLength = static_cast<int>(point - digits);
    const char* fraction = point == end ? end : point + 1;
    const int fractionLength = static_cast<int>(end - fraction);

    // Rounded magnitude × 10^places as digits, one spare place in front for a carry. More
    // places than the width leaves for "0." cannot fit; more than the buffer holds (a wide
    // field with many decimals) go to the general routine.
    char rounded[96];
    const int mostPlaces = std::max(std::min(decimals, width - 2), 0);
    if (1 + integerLength + mostPlaces > static_cast<int>(sizeof rounded)) return false;
    for (int places = mostPlaces; places >= 0; --places) {
        int length = 0;
        rounded[length++] = '0';
        for (int i = 0; i < integerLength; ++i)
            rounded[length++] = digits[i];
        for (int i = 0; i < places; ++i)
            rounded[length++] = i < fractionLength ? fraction[i] : '0';
        if (places < fractionLength && fraction[places] >= '5') {
            int i = length - 1;
            while (rounded[i] == '9')
                rounded[i--] = '0';
            ++rounded[i];
        }
        int first = rounded[0] == '0' ? 1 : 0;
        // Integer digits without leading zeros, at least one.
        const int integerEnd = length - places;
        while (first < integerEnd - 1 && rounded[first] == '0')
            ++first;
        const bool zero = std::all_of(rounded, rounded + length, [](char c) { return c == '0'; });
        const bool negative = std::signbit(value) && !zero;
        const int textLength = (negative ? 1 : 0) + (integerEnd - first) + (places > 0 ? places + 1 : 0);
        if (textLength > width) continue;
        char* at = out;
        at = std::fill_n(at, width - textLength, ' ');
        if (negative) *at++ = '-';
        at = std::copy(rounded + first, rounded + integerEnd, at);
        if (places > 0) {
            *at++ = '.';
            std::copy(rounded + integerEnd, rounded + length, at);
        }
        return true;
    }
    return false;
}

} // namespace

QString decodeText(const char* bytes, int width) {
    int length = width;
    while (length > 0 && isBlank(bytes[length - 1]))
        --length;
    return fromCp949(bytes, length);
}

std::optional<double> decodeNumber(const char* bytes, int width) {
    const char* first = bytes;
    const char* last = bytes + width;
    while (first < last && isBlank(*first))
        ++first;
    while (last > first && isBlank(last[-1]))
        --last;
    if (first == last || *first == '*') return std::nullopt;
    if (*first == '+') ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end == first) return std::nullopt;
    return value;
}

QDate decodeDate(const char* bytes, int width) {
    if (width < 8) return {};
    int parts[3] = {0, 0, 0};
    const int lengths[3] = {4, 2, 2};
    const char* at = bytes;
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < lengths[p]; ++i, ++at) {
            if (*at < '0' || *at > '9') return {};
            parts[p] = parts[p] * 10 + (*at - '0');
        }
    return QDate(parts[0], parts[1], parts[2]);
}

std::optional<bool> decodeLogical(char byte) {
    switch (byte) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
        return true;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
        return false;
    default:
        return std::nullopt;
    }
}

QVariant decodeCell(const Field& field, const char* bytes) {
    switch (field.type) {
    case FieldType::Text:
        return decodeText(bytes, field.width);
    case FieldType::Number:
    case FieldType::Float:
        if (const auto number = decodeNumber(bytes, field.width)) return *number;
        return {};
    case FieldType::Date:
        if (const QDate date = decodeDate(bytes, field.width); date.isValid()) return date;
        return {};
    case FieldType::Logical:
        if (const auto logical = decodeLogical(bytes[0])) return *logical;
        return {};
    }
    return QByteArray(bytes, field.width);
}

void encodeText(const Field& field, QStringView text, char* out) {
    const auto width = static_cast<size_t>(field.width);
    if (isAscii(text)) { // most cells: codes, numbers as text; no converter needed
        const qsizetype length = std::min<qsizetype>(text.size(), field.width);
        for (qsizetype i = 0; i < length; ++i)
            out[i] = static_cast<char>(text[i].unicode());
        std::memset(out + length, ' ', width - static_cast<size_t>(length));
        return;
    }
    std::memcpy(out, fitText(toCp949(text.toString()), field.width).constData(), width);
}

void encodeNumber(const Field& field, const std::optional<double>& number, char* out) {
    if (!number) {
        std::memset(out, ' ', static_cast<size_t>(field.width));
        return;
    }
    if (!std::isfinite(*number)) badValue(field, *number);
    if (writeScaledField(*number, field.width, field.decimals, out) ||
        writeFixedField(*number, field.width, field.decimals, out))
        return;
    const QString text = numberField(*number, field.width, field.decimals);
    if (text.contains(u'*')) badValue(field, *number);
    std::memcpy(out, text.toLatin1().constData(), static_cast<size_t>(field.width));
}

void encodeDate(const Field& field, const QDate& date, char* out) {
    const auto width = static_cast<size_t>(field.width);
    if (!date.isValid() || width < 8 || date.year() < 0 || date.year() > 9999) {
        const QByteArray text =
            date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray();
        std::memcpy(out, fitText(text, field.width).constData(), width);
        return;
    }
    // yyyyMMdd, each part's digits from the right.
    const auto put = [](char* at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            at[i] = static_cast<char>('0' + value % 10);
    };
    put(out, date.year(), 4);
    put(out + 4, date.month(), 2);
    put(out + 6, date.day(), 2);
    std::memset(out + 8, ' ', width - 8);
}

QByteArray fitText(const QByteArray& bytes, int width) {
    qsizetype length = 0;
    while (length < bytes.size()) {
        // A lead byte of 0x81 or above starts a two-byte character.
        const qsizetype step = static_cast<unsigned char>(bytes[length]) >= 0x81 ? 2 : 1;
        if (length + step > width) break;
        length += step;
    }
    QByteArray out = bytes.left(std::min(length, bytes.size()));
    out.resize(width, ' ');
    return out;
}

void encodeCell(const Field& field, const QVariant& value, char* out) {
    const auto width = static_cast<size_t>(field.width);
    switch (field.type) {
    case FieldType::Text:
        encodeText(field, value.isValid() && !value.isNull() ? value.toString() : QString(), out);
        return;
    case FieldType::Number:
    case FieldType::Float:
        encodeNumber(field, numberOf(field, value), out);
        return;
    case FieldType::Date:
        encodeDate(field, dateOf(field, value), out);
        return;
    case FieldType::Logical:
        std::memset(out, ' ', width);
        out[0] = logicalOf(field, value);
        return;
    }
    if (value.typeId() != QMetaType::QByteArray) badValue(field, value);
    const QByteArray raw = value.toByteArray().leftJustified(field.width, ' ', true);
    std::memcpy(out, raw.constData(), width);
}

} // namespace tovrel::localtable
