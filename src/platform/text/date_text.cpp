/*
 * Converts dates to yyyy.mm.dd text and back and takes dates out of variants, with an invalid
 * QDate standing for no date.
 */
#include "platform/text/date_text.h"

namespace tovrel {

QString dateText(const QDate& date) {
    if (!date.isValid()) return {};
    return date.toString(QStringLiteral("yyyy.MM.dd"));
}

QDate parseDateText(QStringView text) {
    // The length check comes first, as the fixed positions below rely on it.
    if (text.size() != 10 || text[4] != u'.' || text[7] != u'.') return {};
    const auto number = [&](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = text[i].unicode();
            // Only ASCII digits pass; -1 marks a failure, since 0 can be read from "00".
            if (c < u'0' || c > u'9') return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    if (year < 0 || month < 0 || day < 0) return {};
    return QDate(year, month, day); // invalid when the day does not exist
}

std::optional<QDate> heldDate(const QVariant& value) {
    // Tested before the type, so a null variant of a text type also gives an invalid date, not
    // nullopt.
    if (!value.isValid() || value.isNull()) return QDate();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default:
        return std::nullopt;
    }
}

} // namespace tovrel
