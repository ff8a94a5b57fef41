/*
 * Writes a value as layout text. formatValue() first tries to read the format as a number format,
 * then the value's type decides: numbers and texts use that reading, while dates take the format
 * string itself as a Qt date pattern.
 */
#include "platform/report/value_format.h"

#include "platform/text/date_text.h"
#include "platform/text/leading_number.h"
#include "platform/text/number_field.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace tovrel::report {

std::optional<NumberFormat> NumberFormat::parse(const QString& format) {
    static const QRegularExpression pattern(QStringLiteral(R"(^(,?)(?:(\d*)\.(\d)|(\d+))$)"));
    const QRegularExpressionMatch m = pattern.match(format.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const bool grouped = m.capturedLength(1) > 0;
    // Group 4 is the form without a point: "8" is width 8 with no decimals. ",8.2" gives width 8,
    // 2 decimals and grouping, and ".1" gives width 0.
    if (m.capturedLength(4) > 0) return NumberFormat{m.captured(4).toInt(), 0, grouped};
    return NumberFormat{m.capturedLength(2) > 0 ? m.captured(2).toInt() : 0, m.captured(3).toInt(), grouped};
}

QString NumberFormat::apply(double value) const {
    // The width is applied before the commas go in, so they do not count towards it and a grouped
    // text can be longer than `width`.
    QString text = width == 0 ? decimalText(value, decimals) : numberField(value, width, decimals).trimmed();
    if (!grouped || text.startsWith(u'*')) return text;
    const qsizetype point = text.indexOf(u'.');
    const qsizetype digitsStart = text.startsWith(u'-') ? 1 : 0;
    // Works leftwards from the point, or from the end without one. In "-873042.5" a comma goes in
    // at 4, giving "-873,042.5"; the next position, 1, is not past digitsStart, so none follows
    // the sign.
    for (qsizetype at = (point < 0 ? text.size() : point) - 3; at > digitsStart; at -= 3)
        text.insert(at, u',');
    return text;
}

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

QString formatValue(const QVariant& v, const QString& format) {
    if (!v.isValid() || v.isNull()) return {};
    const std::optional<NumberFormat> number = format.isEmpty() ? std::nullopt : NumberFormat::parse(format);
    // Without a usable number format, 15 significant digits hide binary rounding: 0.1 + 0.2 shows
    // as 0.3. Bool is kept out so that it shows as true or false.
    if (isNumber(v) && v.typeId() != QMetaType::Bool)
        return number ? number->apply(v.toDouble()) : QString::number(v.toDouble(), 'g', 15);
    switch (v.typeId()) {
    case QMetaType::QDate:
        return format.isEmpty() ? dateText(v.toDate()) : v.toDate().toString(format);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(format.isEmpty() ? QStringLiteral("yyyy.MM.dd hh:mm") : format);
    default: {
        const QString text = v.toString();
        // A blank text stays blank here; formatting it would show a number where there is none.
        if (number && !text.trimmed().isEmpty()) return number->apply(leadingNumber(text));
        return text;
    }
    }
}

} // namespace tovrel::report
