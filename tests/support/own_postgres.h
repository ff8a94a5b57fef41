#pragma once

#include "support/test_databases.h"

#include <QString>
#include <QTemporaryDir>

namespace tovrel::test {

// A PostgreSQL cluster of one test's own, for tests that kill and restart the server (the
// shared server of scripts/with-postgres serves every test at once). Made with initdb in a
// temporary folder, on a free port of 127.0.0.1, run as the postgres user when the test
// runs as root (PostgreSQL refuses root). Removed at the end.
class OwnPostgresServer {
public:
    OwnPostgresServer();
    ~OwnPostgresServer();
    OwnPostgresServer(const OwnPostgresServer&) = delete;
    OwnPostgresServer& operator=(const OwnPostgresServer&) = delete;

    // Empty when the cluster runs; else why not (no PostgreSQL installed, …).
    QString error() const { return m_error; }
    const PostgresServer& server() const { return m_server; }

    // The server killed at once (no shutdown of its clients: a crash to them), and started
    // again on the same port. Each returns what went wrong, empty when it worked.
    QString kill();
    QString start();

private:
    QString run(const QStringList& command) const;

    QTemporaryDir m_folder;
    QString m_bin;
    QString m_data;
    PostgresServer m_server;
    QString m_error;
};

} // namespace tovrel::test
