/*
 * Holds one database transaction for the lifetime of an object. m_active is true only between a
 * successful begin and the commit or rollback that ends it, and the functions that end the
 * transaction check it first, so the destructor can call rollback() in any state. The throwing and
 * non-throwing forms share transactionError, and commit() is tryCommit() plus the throw.
 */
#include "platform/db/transaction.h"

#include "platform/db/odbc_diagnostics.h"

#include <QSqlDriver>
#include <QSqlError>

namespace tovrel::db {
namespace {

DbError transactionError(const Connection& connection, const char* what) {
    DbError error = DbError::fromSqlError(connection.database.lastError(), connection.handle);
    error.number = DbError::Transaction;
    // The fixed text steps in only when Qt left no message of its own.
    if (error.message.isEmpty()) error.message = QLatin1String(what);
    if (QSqlDriver* driver = connection.database.driver()) {
        const odbc::Diagnostic diagnostic = odbc::connectionDiagnostic(odbc::handleOf(driver->handle()));
        if (diagnostic.found()) {
            error.sqlState = diagnostic.sqlState;
            error.nativeError = diagnostic.nativeError;
            if (!diagnostic.message.isEmpty()) error.driverText = diagnostic.message;
        }
    }
    return error;
}

} // namespace

Transaction::Transaction(const Connection& connection, std::source_location where)
    : m_connection(connection) {
    // A throw here leaves the object unbuilt, so its destructor does not run; nothing has begun
    // that would need undoing.
    if (!m_connection.isOpen() || !m_connection.database.transaction())
        throw DbException(transactionError(m_connection, "Unable to begin transaction"),
                          QStringLiteral("BEGIN"), where);
    m_active = true;
}

Transaction::Transaction(const Connection& connection, NoThrow) : m_connection(connection) {
    if (!m_connection.isOpen()) {
        m_beginError = DbError::notConnected(m_connection.handle);
        return;
    }
    if (!m_connection.database.transaction()) {
        m_beginError = transactionError(m_connection, "Unable to begin transaction");
        return;
    }
    m_active = true;
}

Transaction::~Transaction() {
    rollback();
}

std::optional<DbError> Transaction::tryCommit() {
    // A failed begin is repeated here, so a caller that did not look at beginError() still cannot
    // take the commit as done.
    if (m_beginError) return m_beginError;
    if (!m_active) return std::nullopt;
    if (!m_connection.database.commit()) {
        // The error is taken before the rollback, which may replace the connection's last error
        // and diagnostics.
        const DbError error = transactionError(m_connection, "Unable to commit transaction");
        rollback();
        return error;
    }
    m_active = false;
    return std::nullopt;
}

void Transaction::commit(std::source_location where) {
    if (const std::optional<DbError> error = tryCommit())
        throw DbException(*error, QStringLiteral("COMMIT"), where);
}

void Transaction::rollback() {
    if (!m_active) return;
    // Cleared first, so a later call or the destructor does not roll back a second time.
    m_active = false;
    m_connection.database.rollback();
}

} // namespace tovrel::db
