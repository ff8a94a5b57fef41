/*
 * Picks the SQL dialect of an ODBC connection by case-insensitive word matches, the server name
 * before the driver name.
 */
#include "platform/db/dialect.h"

namespace tovrel::db {

Dialect odbcDialect(const QString& dbmsName, const QString& driverName) {
    const auto has = [](const QString& text, const char* word) {
        return text.contains(QLatin1String(word), Qt::CaseInsensitive);
    };
    if (has(dbmsName, "PostgreSQL")) return Dialect::PostgreSql;
    if (has(dbmsName, "SQL Server")) return Dialect::SqlServer;
    if (has(dbmsName, "SQLite")) return Dialect::Sqlite;
    // Reached when the server name matched nothing; "psqlodbcw.so" matches here.
    if (has(driverName, "psqlodbc")) return Dialect::PostgreSql;
    if (has(driverName, "sqlite")) return Dialect::Sqlite;
    return Dialect::SqlServer;
}

} // namespace tovrel::db
