#include "qc/copy_target.h"

#include "platform/db/statement.h"

#include <QFileInfo>
#include <QSqlQuery>

#include <optional>

namespace tovrel::qc {
namespace {

const QString kBatchTable = QStringLiteral("ds1000000");

// The file behind a SQLite connection's main database; empty for one in memory.
QString sqliteFile(const db::Connection& connection) {
    db::StatementResult result = db::tryExecute(connection, QStringLiteral("PRAGMA database_list"));
    while (result.ok() && result.query.next())
        if (result.query.value(1).toString() == u"main") {
            const QString file = result.query.value(2).toString();
            return file.isEmpty() ? QString() : QFileInfo(file).canonicalFilePath();
        }
    return {};
}

// Where a table lives on a server: the server, the database and the table's own number
// there. Nullopt when the server cannot tell or has no such table.
std::optional<QString> serverTable(const db::Connection& connection, const QString& table) {
    QString sql;
    if (connection.dialect == db::Dialect::PostgreSql)
        sql = QStringLiteral("select coalesce(host(inet_server_addr()), '') || ':' || "
                             "coalesce(inet_server_port()::text, '') || '/' || current_database(), "
                             "to_regclass(?)::oid::text");
    else
        sql = QStringLiteral("select isnull(@@SERVERNAME, '') + '/' + "
                             "cast(db_id(coalesce(parsename(?, 3), db_name())) as varchar(12)), "
                             "cast(object_id(?) as varchar(12))");
    const QVariantList values =
        connection.dialect == db::Dialect::PostgreSql ? QVariantList{table} : QVariantList{table, table};
    db::StatementResult result = db::tryExecute(connection, sql, values);
    if (!result.ok() || !result.query.next() || result.query.value(1).isNull()) return std::nullopt;
    return result.query.value(0).toString() + u'/' + result.query.value(1).toString();
}

} // namespace

bool writtenCopyIsBatchTable(const db::Connection& qc, const db::Connection& silo, const QString& copyTable) {
    if (qc.dialect != silo.dialect) return false;
    if (qc.dialect == db::Dialect::Sqlite) {
        const QString file = sqliteFile(qc);
        return !file.isEmpty() && file == sqliteFile(silo);
    }
    const std::optional<QString> batches = serverTable(qc, kBatchTable);
    return batches && batches == serverTable(silo, copyTable);
}

} // namespace tovrel::qc
