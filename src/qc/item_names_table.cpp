#include "qc/item_names_table.h"

#include "platform/db/statement.h"

#include <QSqlRecord>
#include <QStringList>

namespace tovrel::qc {

ItemNamesRead readItemNames(const db::Connection& qc) {
    ItemNamesRead read;
    db::StatementResult result = db::tryExecute(qc, QStringLiteral("select * from headers"));
    if (!result.ok()) {
        read.error = result.error;
        return read;
    }
    if (!result.query.next()) return read;
    const QSqlRecord record = result.query.record();
    for (int i = 0; i < record.count(); ++i)
        read.names.setValue(record.fieldName(i), result.query.value(i));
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
