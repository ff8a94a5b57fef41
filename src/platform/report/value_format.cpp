#include "platform/report/value_format.h"

#include "platform/text/date_text.h"
#include "platform/text/leading_number.h"
#include "platform/text/number_field.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace tovrel::report {

std::optional<NumberFormat> NumberFormat::parse(const QString& format) {
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d*)\.(\d)$|^(\d+)$)"));
    const QRegularExpressionMatch m = pattern.match(format.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    if (m.capturedLength(3) > 0) return NumberFormat{m.captured(3).toInt(), 0};
    return NumberFormat{m.capturedLength(1) > 0 ? m.captured(1).toInt() : 0, m.captured(2).toInt()};
}

QString NumberFormat::apply(double value) const {
    if (width == 0) return decimalText(value, decimals);
    return numberField(value, width, decimals).trimmed();
}

QString formatValue(const QVariant& v, const QString& format) {
    if (!v.isValid() || v.isNull()) return {};
    const std::optional<NumberFormat> number = format.isEmpty() ? std::nullopt : NumberFormat::parse(format);
    switch (v.typeId()) {
    case QMetaType::QDate:
        return format.isEmpty() ? dateText(v.toDate()) : v.toDate().toString(format);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(format.isEmpty() ? QStringLiteral("yyyy.MM.dd hh:mm") : format);
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return number ? number->apply(v.toDouble()) : QString::number(v.toDouble(), 'g', 15);
    default: {
        const QString text = v.toString();
        if (number && !text.trimmed().isEmpty()) return number->apply(leadingNumber(text));
        return text;
    }
    }
}

} // namespace tovrel::report
