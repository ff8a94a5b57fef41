#pragma once

#include <QString>
#include <QVariant>

// What QODBC does not give back: the SQL state of a failure, the diagnostics of a failed
// connect (QODBC frees its handle first), and the name of the server behind a connection.
// Handles are passed as void* so that the ODBC headers stay in this layer's sources.
namespace tovrel::db::odbc {

struct Diagnostic {
    QString sqlState;
    int nativeError = 0;
    QString message; // the messages of all records, in order
    bool found() const { return !sqlState.isEmpty() || !message.isEmpty(); }
};

// The raw ODBC handle inside a QSqlDriver::handle() or QSqlResult::handle() value; null
// when the value holds none (another driver, or a closed connection).
void* handleOf(const QVariant& qtHandle);

// State and native error of the first diagnostic record of a statement or connection handle.
Diagnostic statementDiagnostic(void* statementHandle);
Diagnostic connectionDiagnostic(void* connectionHandle);

// Connects once more with the same connection string, login timeout and no prompt, and
// returns the diagnostics of that attempt; nothing found if it connects after all.
Diagnostic connectAttemptDiagnostic(const QString& connectionString, int loginTimeoutSeconds);

// Whether the driver says the connection is dead (SQL_ATTR_CONNECTION_DEAD); false for a
// handle that is none or a driver that cannot tell.
bool connectionDead(void* connectionHandle);

// SQL_DBMS_NAME ("PostgreSQL", "Microsoft SQL Server") and SQL_DRIVER_NAME ("psqlodbcw.so").
QString dbmsName(void* connectionHandle);
QString driverName(void* connectionHandle);

} // namespace tovrel::db::odbc
