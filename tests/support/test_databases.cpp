/*
 * Gives each test a database of its own: a SQLite file in a temporary folder, or a newly created
 * database on the PostgreSQL server that the environment names. A test function runs once per back
 * end through its data rows, and the constructor ends with an open handle, an error text or the
 * skipped mark. PostgreSQL databases are created and dropped over a separate short-lived
 * connection, and the destructor closes the test's own connections before the drop.
 */
#include "support/test_databases.h"

#include "platform/db/connection_string.h"
#include "platform/db/statement.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <atomic>

namespace tovrel::test {

// A test server's login, given more time than a plant's when the run is slow on purpose (the
// sanitizer run sets TOVREL_TEST_LOGIN_TIMEOUT): the logins are fixtures, not what is tested.
db::ConnectionRequest serverRequest(const QString& connectionString) {
    db::ConnectionRequest request = db::ConnectionRequest::odbc(connectionString);
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("TOVREL_TEST_LOGIN_TIMEOUT", &ok);
    // An unset, unreadable, zero or negative value leaves the request's own timeout in place.
    if (ok && seconds > 0) request.loginTimeoutSeconds = seconds;
    return request;
}

namespace {

// A name no other test process picks at the same time (ctest runs tests in parallel).
QString freshDatabaseName() {
    static std::atomic<int> counter{0};
    // The process id separates parallel processes and the counter the databases within one. The
    // random part, cut to 24 bits and padded to six hex digits, makes a clash with a leftover
    // database unlikely when a process id comes round again: process 812 could get
    // "t_812_1_00ab3f".
    return QStringLiteral("t_%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(++counter)
        .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
}

// Runs one administrative statement on the server's first database.
QString onMaintenanceDatabase(const PostgresServer& server, const QString& sql) {
    // PostgreSQL cannot drop the database a session is connected to, hence the login to another
    // one. An empty result means success.
    db::Connections admin;
    const int handle = admin.open(serverRequest(server.connectionString(server.qcDatabase)));
    if (handle < 0) return admin.lastError().summary();
    const db::StatementResult result = db::tryExecute(admin.connection(handle), sql);
    return result.ok() ? QString() : result.error->summary();
}

} // namespace

std::optional<PostgresServer> PostgresServer::fromEnvironment() {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An empty host counts as no server, just like an unset one. The other variables are not
    // checked here; a missing port becomes 0.
    if (env.value(QStringLiteral("TOVREL_PG_HOST")).isEmpty()) return std::nullopt;
    return PostgresServer{
        env.value(QStringLiteral("TOVREL_PG_HOST")),  env.value(QStringLiteral("TOVREL_PG_PORT")).toInt(),
        env.value(QStringLiteral("TOVREL_PG_USER")),  env.value(QStringLiteral("TOVREL_PG_PASSWORD")),
        env.value(QStringLiteral("TOVREL_PG_QC_DB")), env.value(QStringLiteral("TOVREL_PG_SILO_DB"))};
}

QString PostgresServer::address() const {
    return host + u',' + QString::number(port);
}

QString PostgresServer::connectionString(const QString& database) const {
    return db::serverConnectionString(
        {QStringLiteral("PostgreSQL Unicode"), address(), database, user, password});
}

const QStringList& backends() {
    static const QStringList names{QStringLiteral("sqlite"), QStringLiteral("postgres")};
    return names;
}

void addBackendRows() {
    QTest::addColumn<QString>("backend");
    for (const QString& backend : backends())
        QTest::newRow(qPrintable(backend)) << backend;
}

TestDatabase::TestDatabase(const QString& backend) {
    // Any name but "postgres" gets the SQLite file, so a misspelt back end would not be noticed
    // here.
    if (backend == QLatin1String("postgres")) {
        m_server = PostgresServer::fromEnvironment();
        if (!m_server) {
            m_skipped = true;
            return;
        }
        openPostgres(*m_server);
        return;
    }
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no temporary folder: ") + m_folder.errorString();
        return;
    }
    m_name = m_folder.filePath(QStringLiteral("test.sqlite"));
    m_spec = db::ConnectionRequest::sqliteFile(m_name, true);
    m_handle = m_connections.open(m_spec);
    if (m_handle < 0) m_error = m_connections.lastError().summary();
    // Creating was for the first opening only: reusing the kept request must not make an empty
    // database where the file is gone.
    m_spec.createIfMissing = false;
}

TestDatabase::TestDatabase(const PostgresServer& server) : m_server(server) {
    openPostgres(server);
}

void TestDatabase::openPostgres(const PostgresServer& server) {
    m_name = freshDatabaseName();
    m_error = onMaintenanceDatabase(server, QStringLiteral("CREATE DATABASE ") +
                                                db::quoteIdentifier(db::Dialect::PostgreSql, m_name));
    if (!m_error.isEmpty()) {
        // An empty name tells the destructor that there is nothing to drop. If only the later
        // login fails, the name stays and the created database is still removed.
        m_name.clear();
        return;
    }
    m_spec = serverRequest(server.connectionString(m_name));
    m_handle = m_connections.open(m_spec);
    if (m_handle < 0) m_error = m_connections.lastError().summary();
}

void TestDatabase::dropPostgres() {
    // FORCE ends sessions that others still hold on the database, which would otherwise block the
    // drop. A failure is only a warning, since this runs from the destructor.
    const QString error =
        onMaintenanceDatabase(*m_server, QStringLiteral("DROP DATABASE IF EXISTS ") +
                                             db::quoteIdentifier(db::Dialect::PostgreSql, m_name) +
                                             QStringLiteral(" WITH (FORCE)"));
    if (!error.isEmpty()) qWarning("test database %s not dropped: %s", qPrintable(m_name), qPrintable(error));
}

TestDatabase::~TestDatabase() {
    m_connections.dropAll();
    if (m_server && !m_name.isEmpty()) dropPostgres();
}

} // namespace tovrel::test
