/*
 * Fills a DbError from a Qt SQL error or for a connection that is not open, and turns it into
 * text; DbException carries one along and hands its summary to the base class.
 */
#include "platform/db/db_error.h"

#include <QSqlError>

namespace tovrel::db {

QString DbError::sevenLineText() const {
    // The empty last field still gets its "\r", so the text ends in two of them.
    const QString fields[] = {
        QString::number(number),           message,  driverText, sqlState, QString::number(nativeError),
        QString::number(connectionHandle), QString()};
    QString out;
    for (const QString& field : fields)
        out += field + u'\r';
    return out;
}

QString DbError::summary() const {
    QString out = message;
    if (!sqlState.isEmpty()) out += QStringLiteral(" [") + sqlState + u']';
    if (!driverText.isEmpty()) out += u' ' + driverText;
    return out;
}

DbError DbError::fromSqlError(const QSqlError& error, int connectionHandle) {
    DbError out;
    // NoError is 0, which Kind does not have, so it is stored as Other (4).
    out.number = error.type() == QSqlError::NoError ? Other : static_cast<int>(error.type());
    out.message = error.driverText();
    out.driverText = error.databaseText();
    // A native code that is empty or not a number gives 0.
    out.nativeError = error.nativeErrorCode().toInt();
    out.connectionHandle = connectionHandle;
    return out;
}

// The base class is built before m_error, so error is read here before it is moved from.
DbException::DbException(DbError error, const QString& statement, std::source_location where)
    : LocatedError(error.number, error.summary(), statement, where), m_error(std::move(error)) {}

DbError DbError::notConnected(int connectionHandle) {
    DbError error;
    error.number = Connection;
    error.message = QStringLiteral("Not connected");
    error.driverText = QStringLiteral("the connection is not open");
    error.sqlState = QStringLiteral("08003"); // connection does not exist
    error.connectionHandle = connectionHandle;
    return error;
}

} // namespace tovrel::db
