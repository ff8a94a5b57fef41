#include "platform/localtable/cell_codec.h"

#include "platform/localtable/table_error.h"
#include "platform/text/cp949.h"
#include "platform/text/date_text.h"
#include "platform/text/number_field.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tovrel::localtable {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\0'; }

bool isAscii(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

[[noreturn]] void badValue(const Field& field, const QVariant& value) {
    throw TableError(TableErrorKind::BadValue, QStringLiteral("필드 %1에 넣을 수 없는 값입니다: %2")
                                                   .arg(field.name, value.toString()));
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
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate();
    case QMetaType::QDateTime: return value.toDateTime().date();
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) return {};
        QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        if (!date.isValid()) date = parseDateText(text);
        if (!date.isValid()) badValue(field, value);
        return date;
    }
    default: badValue(field, value);
    }
}

char logicalOf(const Field& field, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return ' ';
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) return ' ';
        switch (text.front().toUpper().unicode()) {
        case 'T': case 'Y': return 'T';
        case 'F': case 'N': return 'F';
        default: badValue(field, value);
        }
    }
    return value.toBool() ? 'T' : 'F';
}

} // namespace

QString decodeText(const char* bytes, int width) {
    int length = width;
    while (length > 0 && isBlank(bytes[length - 1])) --length;
    return fromCp949(bytes, length);
}

std::optional<double> decodeNumber(const char* bytes, int width) {
    const char* first = bytes;
    const char* last = bytes + width;
    while (first < last && isBlank(*first)) ++first;
    while (last > first && isBlank(last[-1])) --last;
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
    case 'T': case 't': case 'Y': case 'y': return true;
    case 'F': case 'f': case 'N': case 'n': return false;
    default: return std::nullopt;
    }
}

QVariant decodeCell(const Field& field, const char* bytes) {
    switch (field.type) {
    case FieldType::Text: return decodeText(bytes, field.width);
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
    case FieldType::Text: {
        const QString text = value.isValid() && !value.isNull() ? value.toString() : QString();
        if (isAscii(text)) { // most cells: codes, numbers as text; no converter needed
            const qsizetype length = std::min<qsizetype>(text.size(), field.width);
            for (qsizetype i = 0; i < length; ++i) out[i] = static_cast<char>(text[i].unicode());
            std::memset(out + length, ' ', width - static_cast<size_t>(length));
            return;
        }
        std::memcpy(out, fitText(toCp949(text), field.width).constData(), width);
        return;
    }
    case FieldType::Number:
    case FieldType::Float: {
        const std::optional<double> number = numberOf(field, value);
        if (!number) {
            std::memset(out, ' ', width);
            return;
        }
        const QString text = numberField(*number, field.width, field.decimals);
        if (!std::isfinite(*number) || text.contains(u'*')) badValue(field, value);
        std::memcpy(out, text.toLatin1().constData(), width);
        return;
    }
    case FieldType::Date: {
        const QDate date = dateOf(field, value);
        const QByteArray text = date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")).toLatin1()
                                               : QByteArray();
        std::memcpy(out, fitText(text, field.width).constData(), width);
        return;
    }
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
