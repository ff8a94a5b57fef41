#include "printpipe/record_store.h"

#include "platform/db/dialect.h"
#include "platform/db/statement.h"

#include <QStringList>

namespace tovrel::printpipe {

std::optional<db::DbError> insertRecord(const db::Connection& connection, const QString& table,
                                        const RecordValues& record) {
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (const auto& [column, value] : record) {
        columns << db::quoteIdentifier(connection.dialect, column);
        marks << QStringLiteral("?");
        values << value;
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(db::quoteIdentifier(connection.dialect, table), columns.join(u", "), marks.join(u", "));
    return db::tryExecute(connection, sql, values).error;
}

} // namespace tovrel::printpipe
