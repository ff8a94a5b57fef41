/*
 * Turns numbers into the texts of the entry boxes and typed texts back into numbers under a digit
 * format. readBox compares the typed text with storedText first and falls back on
 * EntryFormat::read, so an untouched value skips the format check.
 */
#include "basedata/super_screen_entry_format.h"

#include "platform/text/number_field.h"

#include <QLocale>
#include <QRegularExpression>

namespace tovrel::basedata {

QString EntryFormat::text() const {
    QString format(integerDigits, u'9');
    if (decimals > 0) format += u'.' + QString(decimals, u'9');
    return format;
}

QString EntryFormat::display(double value) const {
    return decimalText(value, decimals);
}

std::optional<double> EntryFormat::read(QStringView typed) const {
    const QString text = typed.trimmed().toString();
    if (text.isEmpty()) return 0.0;
    // Under 99.99 both ".5" and "5." pass, as either side of the point may be empty.
    const QRegularExpression pattern(
        QStringLiteral("^(\\d{0,%1})(\\.(\\d{0,%2}))?$").arg(integerDigits).arg(decimals));
    const QRegularExpressionMatch match = pattern.match(text);
    // The pattern alone would also take a lone "."; at least one digit is required.
    if (!match.hasMatch() || (match.capturedLength(1) == 0 && match.capturedLength(3) == 0))
        return std::nullopt;
    // Without decimals the pattern still allows a trailing point, so "12." is refused here.
    if (decimals == 0 && match.hasCaptured(2)) return std::nullopt;
    return text.toDouble();
}

QString storedText(double value) {
    // The shortest text that reads back as the same double.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

std::optional<double> readBox(QStringView typed, std::optional<double> stored, const EntryFormat& format) {
    // With 2.85 stored under 9.9, "2.85" returns the stored value, while "2.86" goes to the format
    // and is refused.
    if (stored && typed.trimmed() == storedText(*stored)) return *stored;
    return format.read(typed);
}

QString formatRefusal(const QString& caption, const EntryFormat& format) {
    return QStringLiteral("%1: 숫자를 %2 형식에 맞게 입력하십시오.").arg(caption, format.text());
}

} // namespace tovrel::basedata
