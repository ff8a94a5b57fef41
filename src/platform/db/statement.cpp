/*
 * Runs SQL with its values as parameters, once through a QSqlQuery or repeatedly through a
 * statement prepared once. tryExecute() prepares, binds and executes, and returns a failure as a
 * DbError; execute() turns that into an exception. A PreparedStatement settles its route when
 * built: ODBC, the SQLite library, or a QSqlQuery, which also steps in for SQLite runs that the
 * library route does not take. Failures of a QSqlQuery go through statementError(), which puts the
 * ODBC diagnostics in place of Qt's details where there are some.
 */
#include "platform/db/statement.h"

#include "platform/db/connection_string.h"
#include "platform/db/driver_library.h"
#include "platform/db/odbc_diagnostics.h"
#include "platform/db/odbc_rows.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace tovrel::db {
namespace {

DbError notConnected(const Connection& connection) {
    return DbError::notConnected(connection.handle);
}

} // namespace

DbError statementError(const Connection& connection, const QSqlQuery& query) {
    DbError error = DbError::fromSqlError(query.lastError(), connection.handle);
    // Only the general kind is narrowed to a statement error; a more telling number from
    // fromSqlError stays.
    if (error.number == DbError::Other) error.number = DbError::Statement;
    // The statement's own diagnostics come first, the connection's only when it has none. ODBC
    // drops diagnostics at the next call on the same handle, so they are read before the query is
    // used again.
    odbc::Diagnostic diagnostic = odbc::statementDiagnostic(odbc::handleOf(query.result()->handle()));
    if (!diagnostic.found() && connection.database.driver())
        diagnostic = odbc::connectionDiagnostic(odbc::handleOf(connection.database.driver()->handle()));
    if (diagnostic.found()) {
        error.sqlState = diagnostic.sqlState;
        error.nativeError = diagnostic.nativeError;
        if (!diagnostic.message.isEmpty()) error.driverText = diagnostic.message;
    }
    // Comes after the diagnostics, since driverText may just have been replaced by the driver's
    // message.
    error.message = withoutPassword(error.message);
    error.driverText = withoutPassword(error.driverText);
    return error;
}

StatementResult tryExecute(const Connection& connection, const QString& sql, const QVariantList& parameters,
                           Cursor cursor) {
    if (!connection.isOpen()) return {QSqlQuery(), notConnected(connection)};
    QSqlQuery query(connection.database);
    // Qt wants this set before the query is prepared and run.
    query.setForwardOnly(cursor == Cursor::ForwardOnly);
    if (!query.prepare(sql)) return {QSqlQuery(), statementError(connection, query)};
    for (const QVariant& value : parameters)
        query.addBindValue(value);
    if (!query.exec()) {
        // Built while the failed query still exists, because its last error and its handle are
        // read from it; the caller gets an empty query.
        DbError error = statementError(connection, query);
        return {QSqlQuery(), std::move(error)};
    }
    return {std::move(query), std::nullopt};
}

PreparedStatement::PreparedStatement(const Connection& connection, const QString& sql)
    : m_connection(connection), m_sql(sql) {
    if (!connection.isOpen()) {
        m_prepareError = notConnected(connection);
        return;
    }
    if (void* dbc = odbcHandle(connection)) {
        m_odbc =
            std::make_unique<odbc::BoundRows>(dbc, connection.handle, sql, odbc::BoundRows::PreparedOnly{});
        m_prepareError = m_odbc->error();
        return;
    }
    if (sqlite3* db = sqliteHandle(connection)) {
        // A statement the library cannot prepare is left to the driver, which says why.
        const QByteArray text = sql.toUtf8();
        // A statement with result columns, such as a select, is handed to the driver too, as
        // runOnLibrary() steps once and reads no rows.
        if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &m_sqlite, nullptr) !=
                SQLITE_OK ||
            (m_sqlite && sqlite3_column_count(m_sqlite) > 0)) {
            // Serves both cases: after a failed prepare the pointer is null and this does nothing.
            sqlite3_finalize(m_sqlite);
            m_sqlite = nullptr;
        }
        // The QSqlQuery is left unprepared here; run() prepares it when a set of values first
        // needs it.
        if (m_sqlite) return;
    }
    prepareQuery();
}

// The source's statement pointer is set to null, otherwise both destructors would finalize the
// same statement.
PreparedStatement::PreparedStatement(PreparedStatement&& other) noexcept
    : m_connection(std::move(other.m_connection)), m_sql(std::move(other.m_sql)),
      m_sqlite(std::exchange(other.m_sqlite, nullptr)), m_odbc(std::move(other.m_odbc)),
      m_queryPrepared(other.m_queryPrepared), m_query(std::move(other.m_query)),
      m_prepareError(std::move(other.m_prepareError)) {}

PreparedStatement::~PreparedStatement() {
    sqlite3_finalize(m_sqlite);
}

void PreparedStatement::prepareQuery() {
    // Set even if the prepare fails: it is tried once, and run() returns the kept error from then
    // on.
    m_queryPrepared = true;
    m_query = QSqlQuery(m_connection.database);
    m_query.setForwardOnly(true);
    if (!m_query.prepare(m_sql)) m_prepareError = statementError(m_connection, m_query);
}

std::optional<DbError> PreparedStatement::run(const QVariantList& parameters) {
    if (m_prepareError) return m_prepareError;
    if (m_odbc) {
        if (!m_odbc->rerun(parameters)) return m_odbc->error();
        return std::nullopt;
    }
    // Decided anew for each run: with two markers, three values go to the driver, and so does a
    // value of a kind that bindsAsDriver turns down. The next run may use the library again.
    if (m_sqlite && parameters.size() == sqlite3_bind_parameter_count(m_sqlite) &&
        std::all_of(parameters.begin(), parameters.end(), bindsAsDriver))
        return runOnLibrary(parameters);
    if (!m_queryPrepared) {
        prepareQuery();
        if (m_prepareError) return m_prepareError;
    }
    // QSqlQuery counts positions from 0, the SQLite library from 1.
    for (int i = 0; i < parameters.size(); ++i)
        m_query.bindValue(i, parameters[i]);
    if (!m_query.exec()) return statementError(m_connection, m_query);
    return std::nullopt;
}

std::optional<DbError> PreparedStatement::runOnLibrary(const QVariantList& parameters) {
    sqlite3* db = sqlite3_db_handle(m_sqlite);
    // The statement must be reset before values can be bound, and a reset alone would keep the
    // previous run's values.
    sqlite3_reset(m_sqlite);
    sqlite3_clear_bindings(m_sqlite);
    for (int i = 0; i < parameters.size(); ++i)
        if (bindSqlite(m_sqlite, i + 1, parameters[i]) != SQLITE_OK) return sqliteError(db, m_connection);
    // One step carries out the whole write, as the constructor kept only statements without
    // columns for this route.
    const int stepped = sqlite3_step(m_sqlite);
    std::optional<DbError> error;
    // Taken before the reset below, because the library reports the error of its most recent call.
    if (stepped != SQLITE_DONE && stepped != SQLITE_ROW) error = sqliteError(db, m_connection);
    // Reset at once: a statement left running would hold the database.
    sqlite3_reset(m_sqlite);
    return error;
}

QSqlQuery execute(const Connection& connection, const QString& sql, const QVariantList& parameters,
                  Cursor cursor, std::source_location where) {
    StatementResult result = tryExecute(connection, sql, parameters, cursor);
    // `where` is handed on so that the exception names the place that called execute(), not this
    // line.
    if (!result.ok()) throw DbException(*result.error, sql, where);
    return std::move(result.query);
}

} // namespace tovrel::db
