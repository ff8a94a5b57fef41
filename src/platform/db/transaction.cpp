#include "platform/db/transaction.h"

#include "platform/db/odbc_diagnostics.h"

#include <QSqlDriver>
#include <QSqlError>

namespace tovrel::db {
namespace {

DbError transactionError(const Connection& connection, const char* what) {
    DbError error = DbError::fromSqlError(connection.database.lastError(), connection.handle);
    error.number = DbError::Transaction;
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

Transaction::Transaction(const Connection& connection, std::source_location where) : m_connection(connection) {
    if (!m_connection.isOpen() || !m_connection.database.transaction())
        throw DbException(transactionError(m_connection, "Unable to begin transaction"), QStringLiteral("BEGIN"),
                          where);
    m_active = true;
}

Transaction::~Transaction() { rollback(); }

void Transaction::commit(std::source_location where) {
    if (!m_active) return;
    if (!m_connection.database.commit()) {
        const DbError error = transactionError(m_connection, "Unable to commit transaction");
        rollback();
        throw DbException(error, QStringLiteral("COMMIT"), where);
    }
    m_active = false;
}

void Transaction::rollback() {
    if (!m_active) return;
    m_active = false;
    m_connection.database.rollback();
}

} // namespace tovrel::db
