#include "qc/item_names_table.h"

#include "platform/db/row_reader.h"
#include "platform/db/statement.h"

#include <QStringList>

namespace tovrel::qc {

// The row is read by column name: a plant's table may lack some of the columns, have others
// besides, and spell them in either case. A null or unreadable density reads as 0.
ItemNamesRead readItemNames(const db::Connection& qc) {
    ItemNamesRead read;
    db::RowReader reader(qc, QStringLiteral("select * from headers"));
    if (!reader.next()) {
        read.error = reader.error();
        return read;
    }
    const auto named = [](const QString& column, const char* name) {
        return column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    ItemNames& names = read.names;
    for (int c = 0; c < reader.columnCount(); ++c) {
        const QString column = reader.columnName(c);
        for (const auto& [name, member] : ItemNames::nameColumns())
            if (named(column, name)) names.*member = reader.text(c);
        for (const auto& [name, member] : ItemNames::densityColumns())
            if (named(column, name)) names.densities.*member = reader.number(c).value_or(0);
    }
    return read;
}

std::optional<db::DbError> saveItemNames(const db::Connection& qc, const ItemNames& names) {
    QStringList assignments;
    QVariantList values;
    for (const auto& [column, member] : ItemNames::nameColumns()) {
        assignments.append(db::quoteIdentifier(qc.dialect, QString::fromLatin1(column)) +
                           QStringLiteral(" = ?"));
        values.append((names.*member).trimmed());
    }
    for (const auto& [column, member] : ItemNames::densityColumns()) {
        assignments.append(db::quoteIdentifier(qc.dialect, QString::fromLatin1(column)) +
                           QStringLiteral(" = ?"));
        values.append(names.densities.*member);
    }
    const QString sql = QStringLiteral("UPDATE %1 SET %2")
                            .arg(db::quoteIdentifier(qc.dialect, QStringLiteral("headers")),
                                 assignments.join(QStringLiteral(", ")));
    return db::tryExecute(qc, sql, values).error;
}

} // namespace tovrel::qc
