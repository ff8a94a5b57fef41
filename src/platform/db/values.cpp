/*
 * Reads QVariants from a connection as C++ values, giving nothing, zero, an empty text or an
 * invalid date where there is no usable value.
 */
#include "platform/db/values.h"

#include "platform/text/date_text.h"

#include <cmath>

namespace tovrel::db {

std::optional<double> readOptionalDouble(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    bool ok = false;
    const double number =
        value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
    if (!ok || !std::isfinite(number)) return std::nullopt;
    return number;
}

double readDouble(const QVariant& value) {
    return readOptionalDouble(value).value_or(0.0);
}

int readInt(const QVariant& value) {
    // Halves round away from zero: 2.5 gives 3, where a bare cast would give 2.
    return static_cast<int>(std::lround(readDouble(value)));
}

QString readText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    return value.toString();
}

QDate readDate(const QVariant& value) {
    if (const std::optional<QDate> date = heldDate(value)) return *date;
    // Ten characters leave out a time: "2024-03-05T10:20" is read as "2024-03-05".
    return QDate::fromString(value.toString().trimmed().left(10), Qt::ISODate);
}

bool isBlank(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return true;
    return value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty();
}

QVariant numberVariant(const OptionalNumber& number) {
    return number ? QVariant(*number) : QVariant(QMetaType::fromType<double>());
}

} // namespace tovrel::db
