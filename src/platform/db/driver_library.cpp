/*
 * Reaches the native handles under an open Qt connection and binds values to SQLite statements by
 * hand. A caller checks each value with bindsAsDriver() before bindSqlite(), since the latter
 * turns any kind it does not list into text; the two type lists must change together.
 */
#include "platform/db/driver_library.h"

#include "platform/db/dialect.h"
#include "platform/db/odbc_diagnostics.h"

#include <QDate>
#include <QSqlDriver>

#include <sqlite3.h>

namespace tovrel::db {

sqlite3* sqliteHandle(const Connection& connection) {
    if (connection.dialect != Dialect::Sqlite || !connection.database.driver()) return nullptr;
    const QVariant handle = connection.database.driver()->handle();
    // The cast below reads the variant's bytes as a pointer, so the stored type must be exactly
    // this one.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

void* odbcHandle(const Connection& connection) {
    if (connection.dialect == Dialect::Sqlite || !connection.database.driver()) return nullptr;
    return odbc::handleOf(connection.database.driver()->handle());
}

DbError sqliteError(sqlite3* db, const Connection& connection) {
    DbError error;
    error.number = DbError::Statement;
    error.message = QStringLiteral("Unable to execute statement");
    // SQLite keeps only the latest error per connection, so read it before any other call on `db`.
    error.driverText = QString::fromUtf8(sqlite3_errmsg(db));
    error.nativeError = sqlite3_errcode(db);
    error.connectionHandle = connection.handle;
    return error;
}

bool bindsAsDriver(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QDate:
    case QMetaType::QString:
        return true;
    default:
        // A null of any other type still passes, because bindSqlite() tests for null before it
        // looks at the type.
        return value.isNull();
    }
}

int bindSqlite(sqlite3_stmt* statement, int position, const QVariant& value) {
    if (value.isNull()) return sqlite3_bind_null(statement, position);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, position, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, position, value.toDouble());
    case QMetaType::QDate:
        // The UTF-8 bytes die with this statement, so SQLITE_TRANSIENT has SQLite copy them first.
        return sqlite3_bind_text(statement, position,
                                 value.toDate().toString(Qt::ISODate).toUtf8().constData(), -1,
                                 SQLITE_TRANSIENT);
    default: {
        const QString text = value.toString();
        // The length is in bytes, two per UTF-16 unit: "abc" gives 6.
        return sqlite3_bind_text16(statement, position, text.utf16(), static_cast<int>(text.size() * 2),
                                   SQLITE_TRANSIENT);
    }
    }
}

} // namespace tovrel::db
