/*
 * Converts between the loosely typed values of a result set or grid and the typed members of a
 * row. Null and blank input count as a successful read of "no value", while unreadable input
 * returns false and leaves the target as it was.
 */
#include "qc/row_columns.h"

#include <QDateTime>

namespace tovrel::qc {

// The null variant still carries the double type, so a missing number stays distinct from 0 and
// readNumber turns it back into null.
QVariant numberVariant(const OptionalNumber& number) {
    return number ? QVariant(*number) : QVariant(QMetaType::fromType<double>());
}

bool readNumber(const QVariant& value, OptionalNumber& number) {
    bool ok = false;
    double converted = 0;
    if (value.isNull()) {
        number.reset();
        return true;
    }
    if (value.metaType() == QMetaType::fromType<QString>()) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) {
            number.reset();
            return true;
        }
        // The conversion follows the C locale, so "12.5" is read but "1,234" is refused.
        converted = text.toDouble(&ok);
    } else {
        converted = value.toDouble(&ok);
    }
    if (!ok) return false;
    number = converted;
    return true;
}

bool readDate(const QVariant& value, QDate& date) {
    if (value.isNull()) {
        date = QDate();
        return true;
    }
    if (value.metaType() == QMetaType::fromType<QDate>() ||
        value.metaType() == QMetaType::fromType<QDateTime>()) {
        date = value.toDate();
        return true;
    }
    // Servers hand dates over as "yyyy-MM-dd", some with a time part after it.
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        date = QDate();
        return true;
    }
    // The first ten characters hold the date, so a time part after them cannot make the parse
    // fail.
    const QDate parsed = QDate::fromString(text.left(10), Qt::ISODate);
    if (!parsed.isValid()) return false;
    date = parsed;
    return true;
}

QString readText(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

} // namespace tovrel::qc
