#pragma once

#include "platform/db/connections.h"
#include "platform/db/db_error.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <source_location>

struct sqlite3_stmt;

namespace tovrel::db {

namespace odbc {
class BoundRows;
}

// Forward-only reads keep memory flat on big results; scroll only where a screen must.
enum class Cursor { ForwardOnly, Scrollable };

// Prepares `sql`, binds `parameters` to its positional "?" markers in order and runs it.
// Throws DbException (the statement text, where it was called from, the seven-line text)
// on failure, also when the connection is not open. Values always travel as parameters;
// identifiers go through quoteIdentifier.
QSqlQuery execute(const Connection& connection, const QString& sql, const QVariantList& parameters = {},
                  Cursor cursor = Cursor::ForwardOnly,
                  std::source_location where = std::source_location::current());

// The same without throwing, for routines that show the failure under their own title.
struct StatementResult {
    QSqlQuery query;
    std::optional<DbError> error;
    bool ok() const { return !error; }
};
[[nodiscard]] StatementResult tryExecute(const Connection& connection, const QString& sql,
                                         const QVariantList& parameters = {},
                                         Cursor cursor = Cursor::ForwardOnly);

// One statement prepared once and run again and again with new values, so that a loop of
// writes does not have the server parse and plan it for every row. Over ODBC it goes
// straight through the ODBC API (odbc_rows.h): its values bound without a QVariant lookup
// each, nothing described again between two runs. On SQLite a statement that gives no rows
// (an insert, an update, a delete) runs on the library underneath the driver, its values
// bound as the driver binds them, without the driver's copy of every value for every run.
class PreparedStatement {
public:
    PreparedStatement(const Connection& connection, const QString& sql);
    ~PreparedStatement();
    PreparedStatement(PreparedStatement&&) noexcept;
    PreparedStatement& operator=(PreparedStatement&&) = delete;
    // Binds `parameters` to the "?" markers in order and runs the statement: nullopt when it
    // ran, else why not (also when it could not be prepared).
    [[nodiscard]] std::optional<DbError> run(const QVariantList& parameters);

private:
    std::optional<DbError> runOnLibrary(const QVariantList& parameters);
    void prepareQuery();

    Connection m_connection;
    QString m_sql;
    sqlite3_stmt* m_sqlite = nullptr;        // a statement without rows on SQLite
    std::unique_ptr<odbc::BoundRows> m_odbc; // over ODBC
    bool m_queryPrepared = false;
    QSqlQuery m_query; // other drivers, and values the SQLite path does not bind
    std::optional<DbError> m_prepareError;
};

// The error of a failed query on a connection, with the SQL state read from the ODBC
// statement (or connection) diagnostics where the driver is ODBC.
DbError statementError(const Connection& connection, const QSqlQuery& query);

} // namespace tovrel::db
