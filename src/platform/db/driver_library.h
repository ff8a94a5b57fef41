#pragma once

#include "platform/db/connections.h"
#include "platform/db/db_error.h"

#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace tovrel::db {

// The libraries under Qt's drivers, for the statements run on them directly.

// The library handle of a QSQLITE connection; null for every other driver.
sqlite3* sqliteHandle(const Connection& connection);
// The HDBC of a QODBC connection; null for every other driver.
void* odbcHandle(const Connection& connection);
// The library's last error on `db`, as a failed statement of the connection.
DbError sqliteError(sqlite3* db, const Connection& connection);
// Whether bindSqlite() binds the value as QSQLITE would; other kinds go through the driver.
bool bindsAsDriver(const QVariant& value);
// Binds as QSQLITE binds: whole numbers as integers, dates as ISO text. An SQLite result code.
int bindSqlite(sqlite3_stmt* statement, int position, const QVariant& value);

} // namespace tovrel::db
