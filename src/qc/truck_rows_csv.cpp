/*
 * Writes header and rows by walking the same column list, so the value at a position belongs to
 * the name at that position. Neither function ends its text with a line break.
 */
#include "qc/truck_rows_csv.h"

#include "platform/text/csv_field.h"
#include "platform/text/date_text.h"
#include "platform/text/number_field.h"

#include <QStringList>

namespace tovrel::qc {
QString csvHeader() {
    return TruckRow::columnNames().join(u',');
}

QString csvLine(const TruckRow& row) {
    QStringList fields;
    const auto columns = TruckRow::columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const QVariant value = row.value(static_cast<int>(i));
        const localtable::Field& field = columns[i].field;
        if (value.isNull())
            fields.append(QString());
        else if (value.typeId() == QMetaType::QDate)
            fields.append(dateText(value.toDate()));
        else if (field.type == localtable::FieldType::Number)
            fields.append(decimalText(value.toDouble(), field.decimals));
        else
            fields.append(csvField(value.toString()));
    }
    return fields.join(u',');
}

} // namespace tovrel::qc
