#pragma once

#include "platform/db/connections.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

namespace tovrel::test {

// The PostgreSQL server that scripts/with-postgres starts, read from its environment.
struct PostgresServer {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString qcDatabase; // two empty databases of the cluster
    QString siloDatabase;

    // nullopt when TOVREL_PG_HOST is unset (the tests run without a server).
    static std::optional<PostgresServer> fromEnvironment();
    // "host,port", the form of the server settings.
    QString address() const;
    // A psqlODBC ("PostgreSQL Unicode") connection string for a database of the server.
    QString connectionString(const QString& database) const;
};

// The login to a test server; the sanitizer run gives it more time (TOVREL_TEST_LOGIN_TIMEOUT).
db::ConnectionRequest serverRequest(const QString& connectionString);

// The back ends every database test runs on: "sqlite" and "postgres".
const QStringList& backends();
// For a test's _data(): the column "backend" and one row per back end.
void addBackendRows();

// A fresh, empty database on one back end, open under its own Connections: a SQLite file
// in a temporary folder, or a new PostgreSQL database (so that tests may also make schemas
// such as "dbo") that is dropped again at the end. Use it through TOVREL_TEST_DATABASE.
class TestDatabase {
public:
    explicit TestDatabase(const QString& backend);
    // A fresh database on a given PostgreSQL server (a test's own).
    explicit TestDatabase(const PostgresServer& server);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // The "postgres" row without a server.
    bool skipped() const { return m_skipped; }
    bool isOpen() const { return m_handle > 0; }
    QString error() const { return m_error; }

    db::Connections& connections() { return m_connections; }
    int handle() const { return m_handle; }
    db::Connection connection() const { return m_connections.connection(m_handle); }
    db::Dialect dialect() const { return connection().dialect; }
    // The PostgreSQL database name, or the SQLite file.
    QString name() const { return m_name; }
    // What opens another connection to the same database.
    db::ConnectionRequest request() const { return m_spec; }
    // A temporary folder that lives as long as the database (a working folder for tests).
    QString folder() const { return m_folder.path(); }

private:
    void openPostgres(const PostgresServer& server);
    void dropPostgres();

    db::Connections m_connections;
    QTemporaryDir m_folder;
    std::optional<PostgresServer> m_server;
    db::ConnectionRequest m_spec;
    QString m_name;
    QString m_error;
    int m_handle = -1;
    bool m_skipped = false;
};

} // namespace tovrel::test

// In a test function whose _data() called addBackendRows(): fetches the row's `backend`,
// opens a fresh database as `var`, skips the PostgreSQL row when no server is configured
// and fails the test when the database cannot be opened.
#define TOVREL_TEST_DATABASE(var)                                                                            \
    QFETCH(QString, backend);                                                                                \
    ::tovrel::test::TestDatabase var(backend);                                                               \
    if (var.skipped()) QSKIP("no PostgreSQL server: TOVREL_PG_HOST is unset (scripts/with-postgres)");       \
    QVERIFY2(var.isOpen(), qPrintable(var.error()))
