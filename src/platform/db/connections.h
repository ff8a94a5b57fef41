#pragma once

#include "platform/db/connection_request.h"
#include "platform/db/db_error.h"
#include "platform/db/dialect.h"

#include <QSqlDatabase>
#include <map>
#include <optional>

namespace tovrel::db {

// One open connection as statements need it: the database, its dialect for quoting, and
// the handle that the seven-line error text names. A default Connection is not open.
struct Connection {
    QSqlDatabase database;
    Dialect dialect = Dialect::Sqlite;
    int handle = -1;
    bool isOpen() const { return handle > 0 && database.isOpen(); }
};

// Whether a failure means that the connection itself is gone (the server restarted, the
// network dropped): an SQL state of the connection class (08…), a connection that is not
// open, or the driver saying the connection is dead. A refused statement is no such failure.
bool isConnectionLost(const Connection& connection, const DbError& error);

// Opens a connection whose server went away once more, on the same handle, with the
// settings it was opened with (the login timeout included, so a server still away fails in
// seconds). Every statement prepared on it must be dropped first. nullopt when it is open again.
[[nodiscard]] std::optional<DbError> reopen(const Connection& connection);

// The open connections of the run, keyed by positive handles (the run keeps them in nhnd,
// nhnd1, nhnd2). Handles are never reused. The application never closes one connection
// alone: everything is dropped at once. Every QSqlQuery on a connection must be destroyed
// before dropAll().
class Connections {
public:
    Connections();
    ~Connections();
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;

    // Opens a new connection: its handle (> 0), or -1 with lastError() telling why.
    // ODBC: never a login prompt, the requested login timeout. SQLite: WAL journal,
    // synchronous=NORMAL and a busy timeout, so that concurrent stations wait, not fail.
    [[nodiscard]] int open(const ConnectionRequest& request);
    const DbError& lastError() const { return m_lastError; }

    // The connection of a handle; not open for an unknown or failed handle.
    Connection connection(int handle) const;
    QSqlDatabase database(int handle) const { return connection(handle).database; }
    Dialect dialect(int handle) const { return connection(handle).dialect; }
    bool isOpen(int handle) const { return connection(handle).isOpen(); }

    void dropAll();

private:
    QString connectionName(int handle) const;
    int openSqlite(const ConnectionRequest& request);
    int openOdbc(const ConnectionRequest& request);
    int fail(DbError error);

    int m_registry;
    int m_nextHandle = 1;
    std::map<int, Dialect> m_open;
    DbError m_lastError;
};

} // namespace tovrel::db
