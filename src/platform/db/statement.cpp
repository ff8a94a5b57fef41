#include "platform/db/statement.h"

#include "platform/db/connection_string.h"
#include "platform/db/odbc_diagnostics.h"
#include "platform/db/odbc_rows.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>

namespace tovrel::db {
namespace {

DbError notConnected(const Connection& connection) {
    return DbError::notConnected(connection.handle);
}

} // namespace

DbError statementError(const Connection& connection, const QSqlQuery& query) {
    DbError error = DbError::fromSqlError(query.lastError(), connection.handle);
    if (error.number == DbError::Other) error.number = DbError::Statement;
    odbc::Diagnostic diagnostic = odbc::statementDiagnostic(odbc::handleOf(query.result()->handle()));
    if (!diagnostic.found() && connection.database.driver())
        diagnostic = odbc::connectionDiagnostic(odbc::handleOf(connection.database.driver()->handle()));
    if (diagnostic.found()) {
        error.sqlState = diagnostic.sqlState;
        error.nativeError = diagnostic.nativeError;
        if (!diagnostic.message.isEmpty()) error.driverText = diagnostic.message;
    }
    error.message = withoutPassword(error.message);
    error.driverText = withoutPassword(error.driverText);
    return error;
}

StatementResult tryExecute(const Connection& connection, const QString& sql, const QVariantList& parameters,
                           Cursor cursor) {
    if (!connection.isOpen()) return {QSqlQuery(), notConnected(connection)};
    QSqlQuery query(connection.database);
    query.setForwardOnly(cursor == Cursor::ForwardOnly);
    if (!query.prepare(sql)) return {QSqlQuery(), statementError(connection, query)};
    for (const QVariant& value : parameters)
        query.addBindValue(value);
    if (!query.exec()) {
        DbError error = statementError(connection, query);
        return {QSqlQuery(), std::move(error)};
    }
    return {std::move(query), std::nullopt};
}

PreparedStatement::PreparedStatement(const Connection& connection, const QString& sql)
    : m_connection(connection) {
    if (!connection.isOpen()) {
        m_prepareError = notConnected(connection);
        return;
    }
    if (void* dbc = connection.dialect == Dialect::Sqlite || !connection.database.driver()
                        ? nullptr
                        : odbc::handleOf(connection.database.driver()->handle())) {
        m_odbc =
            std::make_unique<odbc::BoundRows>(dbc, connection.handle, sql, odbc::BoundRows::PreparedOnly{});
        m_prepareError = m_odbc->error();
        return;
    }
    m_query = QSqlQuery(connection.database);
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql)) m_prepareError = statementError(connection, m_query);
}

PreparedStatement::~PreparedStatement() = default;

std::optional<DbError> PreparedStatement::run(const QVariantList& parameters) {
    if (m_prepareError) return m_prepareError;
    if (m_odbc) {
        if (!m_odbc->rerun(parameters)) return m_odbc->error();
        return std::nullopt;
    }
    for (int i = 0; i < parameters.size(); ++i)
        m_query.bindValue(i, parameters[i]);
    if (!m_query.exec()) return statementError(m_connection, m_query);
    return std::nullopt;
}

QSqlQuery execute(const Connection& connection, const QString& sql, const QVariantList& parameters,
                  Cursor cursor, std::source_location where) {
    StatementResult result = tryExecute(connection, sql, parameters, cursor);
    if (!result.ok()) throw DbException(*result.error, sql, where);
    return std::move(result.query);
}

} // namespace tovrel::db
