/*
 * Finds columns by name for any kind of ExportRows and copies query results into an ExportTable,
 * which then no longer needs the query.
 */
#include "qc/export_rows.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tovrel::qc {

// When two columns share a name, the first one wins.
int ExportRows::columnIndex(const QString& name) const {
    const QStringList& names = columns();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

ExportTable::ExportTable(QStringList columns, std::vector<QVariantList> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows)) {}

ExportTable ExportTable::fromQuery(QSqlQuery& query) {
    // The names come from the record, not from a row, so an empty result still has its columns.
    const QSqlRecord record = query.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names.append(record.fieldName(i));
    ExportTable table(names);
    while (query.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row.append(query.value(i));
        table.append(std::move(row));
    }
    return table;
}

QVariant ExportTable::value(qsizetype row, int column) const {
    // The row must be within size(); a column outside the row, such as -1 from columnIndex, gives
    // an invalid QVariant.
    const QVariantList& values = m_rows[static_cast<std::size_t>(row)];
    return column >= 0 && column < values.size() ? values[column] : QVariant();
}

} // namespace tovrel::qc
