/*
 * Turns lists of values into table files and reads them back for comparison. Writing builds the
 * rows in memory first and then saves them in one call; reading walks a table's cursor from the
 * first record to the last.
 */
#include "support/local_table_rows.h"

#include "platform/localtable/table.h"

#include <QFile>

namespace tovrel::test {

using namespace localtable;

TableData tableRows(const std::vector<Field>& fields, const QList<QVariantList>& rows) {
    TableData data(fields);
    for (const QVariantList& values : rows) {
        const int row = data.appendBlank();
        // Values go in by position; a row shorter than the field list leaves its remaining fields
        // as appendBlank made them.
        for (int field = 0; field < values.size(); ++field)
            data.setValue(row, field, values[field]);
    }
    return data;
}

QString writeRows(const QString& path, const std::vector<Field>& fields, const QList<QVariantList>& rows) {
    writeTable(path, tableRows(fields, rows));
    return Table(path).path();
}

QVariantList columnOf(const QString& path, const QString& field) {
    Table table(path);
    return columnOf(table, field);
}

// Moves the cursor of the caller's table, which no longer stands on its earlier record afterwards.
QVariantList columnOf(Table& table, const QString& field) {
    QVariantList values;
    for (bool more = table.first(); more; more = table.next())
        values.append(table.value(field));
    return values;
}

QVariantList textValues(const QStringList& texts) {
    QVariantList values;
    for (const QString& text : texts)
        values.append(text);
    return values;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace tovrel::test
