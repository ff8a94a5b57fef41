#pragma once

#include <QString>

namespace tovrel::db {

// How to reach one database: an embedded SQLite file, or a server through ODBC by
// connection string or by data-source name with a login.
struct ConnectionRequest {
    enum class Kind { SqliteFile, OdbcConnectionString, OdbcDataSource };

    Kind kind = Kind::SqliteFile;
    QString target; // the SQLite file, the connection string or the data-source name
    QString user;   // data-source login; empty leaves it to the data source
    QString password;
    // A missing SQLite file fails the open unless this is set (set-up and tests only).
    bool createIfMissing = false;
    // Seconds an ODBC login may take, so that a dead server fails the call quickly. A failed
    // connect is tried once more for the driver's diagnostics, so a silent server costs
    // twice this (libpq waits at least 2 s per try).
    int loginTimeoutSeconds = 3;

    static ConnectionRequest sqliteFile(const QString& path, bool createIfMissing = false);
    static ConnectionRequest odbc(const QString& connectionString);
    static ConnectionRequest dataSource(const QString& name, const QString& user, const QString& password);

    bool isOdbc() const { return kind != Kind::SqliteFile; }
    // The whole ODBC connection string, password included; for a data source
    // "DSN=name;UID=user;PWD=password;" (login parts left out when empty); empty for SQLite.
    QString odbcConnectionString() const;
};

} // namespace tovrel::db
