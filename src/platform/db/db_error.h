#pragma once

#include "platform/core/located_error.h"

#include <QString>
#include <source_location>

class QSqlError;

namespace tovrel::db {

// The last database error of an operation, in the fields that every database failure
// shows. `number` is the kind of failure: 1 connection, 2 statement, 3 transaction,
// 4 other (the numbering of QSqlError::ErrorType).
struct DbError {
    enum Kind { Connection = 1, Statement = 2, Transaction = 3, Other = 4 };

    int number = Other;
    QString message;    // what the operation was ("Unable to execute statement")
    QString driverText; // the driver's or the server's own message
    QString sqlState;   // five characters over ODBC ("42P01"); empty where a driver has none
    int nativeError = 0;
    int connectionHandle = -1;

    // The seven-line text: number, message, driver text, SQL state, native error,
    // connection handle and an empty reserved field, each followed by "\r".
    QString sevenLineText() const;
    // One line for logs and the global error handler: message, state and driver text.
    QString summary() const;

    // The fields of a QSqlError, without SQL state (QODBC does not keep it).
    static DbError fromSqlError(const QSqlError& error, int connectionHandle);
    // A statement or transaction on a connection that is not open (its opening failed).
    static DbError notConnected(int connectionHandle);

    friend bool operator==(const DbError&, const DbError&) = default;
};

// A database failure that the running routine does not handle itself: it reaches the
// global error handler with the failing statement and the place it was raised.
class DbException : public LocatedError {
public:
    DbException(DbError error, const QString& statement,
                std::source_location where = std::source_location::current());

    const DbError& error() const { return m_error; }
    QString sevenLineText() const { return m_error.sevenLineText(); }

private:
    DbError m_error;
};

} // namespace tovrel::db
