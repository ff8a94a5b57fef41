#pragma once

#include "platform/db/connections.h"
#include "platform/db/db_error.h"

#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace tovrel::db {

// The SQLite library under a QSQLITE connection, for the statements run on it directly.

// The library handle of a QSQLITE connection; null for every other driver.
sqlite3* sqliteHandle(const Connection& connection);
// The library's last error on `db`, as a failed statement of the connection.
DbError sqliteError(sqlite3* db, const Connection& connection);
// Whether bindSqlite() binds the value as QSQLITE would; other kinds go through the driver.
bool bindsAsDriver(const QVariant& value);
// Binds as QSQLITE binds: whole numbers as integers, dates as ISO text. An SQLite result code.
int bindSqlite(sqlite3_stmt* statement, int position, const QVariant& value);

} // namespace tovrel::db
