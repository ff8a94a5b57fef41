#pragma once

#include <QString>

namespace tovrel::db {

// The SQL dialect behind a connection. SQLite files are the embedded default; over ODBC
// the server is PostgreSQL (psqlODBC) or SQL Server (FreeTDS).
enum class Dialect { Sqlite, PostgreSql, SqlServer };

// The dialect of an ODBC connection from the server name its driver reports
// (SQL_DBMS_NAME), else from the driver's file name; SQL Server when neither tells.
Dialect odbcDialect(const QString& dbmsName, const QString& driverName);

// Identifiers (Korean columns, date, time, type, day-table names) are always quoted by this
// function, never pasted from input; embedded quote characters are doubled.
inline QString quoteIdentifier(Dialect dialect, const QString& name) {
    if (dialect == Dialect::SqlServer) {
        QString escaped = name;
        escaped.replace(u']', QStringLiteral("]]"));
        return u'[' + escaped + u']';
    }
    QString escaped = name;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

// A text as a PostgreSQL string constant, for the few statements that take no parameters
// (a publication's row filter, a subscription's connection, a role's password verifier).
// With standard_conforming_strings, on since PostgreSQL 9.1, doubling the quote is all.
inline QString postgresTextLiteral(const QString& text) {
    QString escaped = text;
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

} // namespace tovrel::db
