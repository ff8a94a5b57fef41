/*
 * Checks opening, numbering and closing of database connections through Connections, on SQLite
 * files, PostgreSQL and FreeTDS. A ConnectionRequest goes into open(), which gives a positive
 * handle or -1; on -1 the reason is read from lastError(), and with a handle connection() gives
 * what statements run on. The slots that ask PostgresServer::fromEnvironment() skip themselves
 * when no server is configured. The FreeTDS login and unreachable-server slots play the server
 * themselves on a local socket, so they need the driver but no database.
 */
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"
#include "platform/db/statement.h"
#include "platform/db/values.h"
#include "support/test_databases.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace tovrel;
using namespace tovrel::db;

namespace {

// Text of the first column of the first row; an empty string when the query gives no row, so a
// check against a non-empty value fails in that case.
QString firstValue(const Connection& c, const QString& sql) {
    QSqlQuery query = execute(c, sql);
    return query.next() ? readText(query.value(0)) : QString();
}

} // namespace

class tst_Connections : public QObject {
    Q_OBJECT

private slots:
    void sqliteFileMustExist() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("data/qc.sqlite"));
        Connections connections;
        // SQLite itself would create a missing file on opening, so a mistyped path would pass as
        // an empty database. Without the second argument open() must refuse and leave nothing
        // behind.
        QCOMPARE(connections.open(ConnectionRequest::sqliteFile(path)), -1);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(connections.lastError().number, int(DbError::Connection));
        QVERIFY(connections.lastError().driverText.contains(path));

        const int handle = connections.open(ConnectionRequest::sqliteFile(path, true));
        QVERIFY2(handle > 0, qPrintable(connections.lastError().summary()));
        QVERIFY(QFile::exists(path));
        const Connection c = connections.connection(handle);
        QCOMPARE(c.dialect, Dialect::Sqlite);
        QCOMPARE(firstValue(c, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
        QCOMPARE(firstValue(c, QStringLiteral("PRAGMA synchronous")), QStringLiteral("1")); // NORMAL
        // At 0 SQLite reports a locked file at once; above 0 it waits up to that many milliseconds
        // for the other connection to finish.
        QVERIFY(readInt(firstValue(c, QStringLiteral("PRAGMA busy_timeout"))) > 0);
    }

    void dialectOfConnection_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<Dialect>("dialect");
        QTest::newRow("sqlite") << "sqlite" << Dialect::Sqlite;
        QTest::newRow("postgres") << "postgres" << Dialect::PostgreSql;
    }
    void dialectOfConnection() {
        TOVREL_TEST_DATABASE(database);
        QFETCH(Dialect, dialect);
        QCOMPARE(database.dialect(), dialect);
        QCOMPARE(database.connections().dialect(database.handle()), dialect);
    }

    // Handles are positive, distinct and never reused; dropAll closes every one of them.
    void dropAll_data() { test::addBackendRows(); }
    void dropAll() {
        TOVREL_TEST_DATABASE(database);
        Connections& connections = database.connections();
        const int second = connections.open(database.request());
        QVERIFY(second > database.handle());
        QVERIFY(connections.isOpen(second));
        connections.dropAll();
        QVERIFY(!connections.isOpen(database.handle()));
        QVERIFY(!connections.isOpen(second));
        // Numbering goes on after dropAll(), so a handle kept from before cannot turn into
        // somebody else's connection.
        const int third = connections.open(database.request());
        QVERIFY(third > second);
        QVERIFY(tryExecute(connections.connection(third), QStringLiteral("SELECT 1")).ok());
    }

    // A failed login reports the server's state and never the password.
    void wrongPassword() {
        const auto server = test::PostgresServer::fromEnvironment();
        if (!server) QSKIP("no PostgreSQL server: TOVREL_PG_HOST is unset (scripts/with-postgres)");
        // The ; and the } force braces and a doubled } in the connection string, so the password
        // exists there in a second spelling.
        const QString password = QStringLiteral("wrong;pass}word");
        Connections connections;
        const int handle = connections.open(ConnectionRequest::odbc(
            serverConnectionString({QStringLiteral("PostgreSQL Unicode"), server->address(),
                                    server->qcDatabase, server->user, password})));
        QCOMPARE(handle, -1);
        const DbError& error = connections.lastError();
        QCOMPARE(error.number, int(DbError::Connection));
        QCOMPARE(error.sqlState, QStringLiteral("08001")); // psqlODBC: client unable to establish connection
        QVERIFY2(error.driverText.contains(QLatin1String("password authentication failed")),
                 qPrintable(error.driverText));
        QCOMPARE(error.connectionHandle, -1);
        QVERIFY(!error.sevenLineText().contains(QLatin1String("pass}word")));
        // The quoted form {wrong;pass}}word} does not contain pass}word, so the check above would
        // not find it; this part is the same in both forms.
        QVERIFY(!error.sevenLineText().contains(QLatin1String("wrong;pass")));
    }

    // Passwords holding ";", "}", "{" and even ".dsn" reach the server intact.
    void passwordWithSpecialCharacters() {
        const auto server = test::PostgresServer::fromEnvironment();
        if (!server) QSKIP("no PostgreSQL server: TOVREL_PG_HOST is unset (scripts/with-postgres)");
        test::TestDatabase database(QStringLiteral("postgres"));
        QVERIFY2(database.isOpen(), qPrintable(database.error()));
        // Roles belong to the whole server and not to one database, so the name is derived from
        // the test database's and the role is dropped by hand at the end.
        const QString role = database.name() + QStringLiteral("_login");
        const QString password = QStringLiteral("{p;w}}d=.dsn;Uid=x");
        // Both texts go in with one arg() call, so a % in the first is not filled by the second.
        // The password stands between single quotes and must not contain one itself.
        execute(database.connection(), QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                                           .arg(quoteIdentifier(Dialect::PostgreSql, role), password));
        Connections connections;
        const int handle = connections.open(ConnectionRequest::odbc(serverConnectionString(
            {QStringLiteral("PostgreSQL Unicode"), server->address(), database.name(), role, password})));
        QVERIFY2(handle > 0, qPrintable(connections.lastError().summary()));
        // Asking the server who is logged in proves the role was used, not merely that some login
        // worked.
        QCOMPARE(firstValue(connections.connection(handle), QStringLiteral("SELECT current_user")), role);
        connections.dropAll();
        execute(database.connection(),
                QStringLiteral("DROP ROLE %1").arg(quoteIdentifier(Dialect::PostgreSql, role)));
    }

    // psqlODBC takes the user id as it stands up to the next ";": a name with "}" logs in as
    // it is; one with ";" or a leading "{" cannot be given to it at all and is refused with
    // a clear reason before anything reaches the server.
    void userNamesWithSpecialCharacters_data() {
        QTest::addColumn<QString>("name"); // %1: this test's database name
        QTest::addColumn<bool>("logsIn");
        QTest::newRow("closing brace") << QStringLiteral("%1_x}y") << true;
        QTest::newRow("braces inside") << QStringLiteral("%1_{x}") << true;
        QTest::newRow("semicolon") << QStringLiteral("%1_a;b") << false;
        QTest::newRow("leading brace") << QStringLiteral("{%1") << false;
    }
    void userNamesWithSpecialCharacters() {
        QFETCH(QString, name);
        QFETCH(bool, logsIn);
        const auto server = test::PostgresServer::fromEnvironment();
        if (!server) QSKIP("no PostgreSQL server: TOVREL_PG_HOST is unset (scripts/with-postgres)");
        test::TestDatabase database(QStringLiteral("postgres"));
        QVERIFY2(database.isOpen(), qPrintable(database.error()));
        const QString role = name.arg(database.name());
        const QString password = QStringLiteral("p;w}d");
        // The role is created even where the login must be refused, so a -1 there comes from the
        // name's form and not from a missing role.
        execute(database.connection(), QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                                           .arg(quoteIdentifier(Dialect::PostgreSql, role), password));
        Connections connections;
        const int handle = connections.open(ConnectionRequest::odbc(serverConnectionString(
            {QStringLiteral("PostgreSQL Unicode"), server->address(), database.name(), role, password})));
        if (logsIn) {
            QVERIFY2(handle > 0, qPrintable(connections.lastError().summary()));
            QCOMPARE(firstValue(connections.connection(handle), QStringLiteral("SELECT current_user")), role);
        } else {
            QCOMPARE(handle, -1);
            QCOMPARE(connections.lastError().number, int(DbError::Connection));
            QVERIFY2(connections.lastError().driverText.contains(
                         QLatin1String("cannot be given to the PostgreSQL driver")),
                     qPrintable(connections.lastError().summary()));
        }
        connections.dropAll();
        execute(database.connection(),
                QStringLiteral("DROP ROLE %1").arg(quoteIdentifier(Dialect::PostgreSql, role)));
    }

    // FreeTDS drops a value's braces but keeps "}}" doubled: what the server receives is read
    // from the login packet itself (TDS 5.0 sends the names in the clear, at fixed places).
    void freeTdsReceivesTheLoginAsGiven_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << QStringLiteral("sa") << QStringLiteral("secret");
        QTest::newRow("closing braces") << QStringLiteral("x}y") << QStringLiteral("p}w}");
        QTest::newRow("semicolons") << QStringLiteral("a;b") << QStringLiteral("p;w");
        QTest::newRow("leading braces") << QStringLiteral("{sa") << QStringLiteral("{pw");
    }
    void freeTdsReceivesTheLoginAsGiven() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // TDSVER overrides the protocol version FreeTDS would use. The old value is kept to be put
        // back later.
        const QByteArray tdsVersion = qgetenv("TDSVER");
        qputenv("TDSVER", "5.0");
        ConnectionRequest request = ConnectionRequest::odbc(serverConnectionString(
            {QStringLiteral("FreeTDS"), QStringLiteral("127.0.0.1,%1").arg(server.serverPort()),
             QStringLiteral("qc"), user, password}));
        request.loginTimeoutSeconds = 1;
        // The login is tried on a thread of its own; the server reads each packet, then hangs
        // up, which ends the attempt (TDS 5.0 waits for an answer beyond the login timeout).
        // The failed login is tried once more for its diagnostics.
        int handle = 0;
        std::atomic<bool> done = false;
        // A Qt SQL connection may only be used in the thread that created it, so the Connections
        // object lives wholly inside this one.
        std::thread attempt([&] {
            Connections connections;
            handle = connections.open(request);
            done = true;
        });
        QByteArray login;
        // The wait is short so that done is looked at about ten times a second; once the last
        // attempt has ended no further connection comes.
        while (!done) {
            if (!server.waitForNewConnection(100)) continue;
            QTcpSocket* socket = server.nextPendingConnection();
            QByteArray packet;
            // 101 bytes are needed: an 8-byte header and three fields of 31. Reading stops earlier
            // if nothing arrives for five seconds, and the size check below then reports it.
            while (packet.size() < 8 + 3 * 31 && socket->waitForReadyRead(5000))
                packet += socket->readAll();
            if (login.isEmpty()) login = packet;
            socket->abort();
        }
        // handle is a plain int written by the thread, so it is read only after join().
        attempt.join();
        // Put back before the first check, because a failing QCOMPARE or QVERIFY2 leaves the slot
        // at once. Null means the variable was not set.
        tdsVersion.isNull() ? qunsetenv("TDSVER") : qputenv("TDSVER", tdsVersion);
        QCOMPARE(handle, -1);
        QVERIFY2(login.size() >= 8 + 3 * 31, qPrintable(QString::number(login.size())));
        // Field 1 starts at 8 + 31 = 39 with its length in byte 69; field 2 starts at 70 with its
        // length in byte 100, the last one read. The cast keeps a length from being taken as
        // negative.
        const auto field = [&login](int index) { // 30 bytes and their length, after the host name
            const int at = 8 + 31 * index;
            return QString::fromLatin1(login.mid(at, static_cast<uchar>(login[at + 30])));
        };
        QCOMPARE(field(1), user);
        QCOMPARE(field(2), password);
    }

    // A closed port fails at once; a server that accepts and never answers fails by the
    // login timeout instead of hanging (FreeTDS too, whose version detection would wait).
    void unreachableServer_data() {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<bool>("listening");
        for (const char* driver : {"PostgreSQL Unicode", "FreeTDS"}) {
            QTest::addRow("%s, closed port", driver) << QString::fromLatin1(driver) << false;
            QTest::addRow("%s, silent server", driver) << QString::fromLatin1(driver) << true;
        }
    }
    void unreachableServer() {
        QFETCH(QString, driver);
        QFETCH(bool, listening);
        QTcpServer silent;
        QString address = QStringLiteral("127.0.0.1,1");
        if (listening) {
            // The system completes the TCP handshake for a listening socket even though
            // nextPendingConnection() is not called here, so the client connects and then waits
            // for an answer. The server object lives outside the if to keep listening until the
            // slot ends.
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            address = QStringLiteral("127.0.0.1,%1").arg(silent.serverPort());
        }
        ConnectionRequest request = ConnectionRequest::odbc(serverConnectionString(
            {driver, address, QStringLiteral("qc"), QStringLiteral("u"), QStringLiteral("p")}));
        request.loginTimeoutSeconds = 1;
        Connections connections;
        QCOMPARE(connections.open(request), -1);
        QCOMPARE(connections.lastError().number, int(DbError::Connection));
        QVERIFY2(!connections.lastError().sqlState.isEmpty(), qPrintable(connections.lastError().summary()));
    }

    // A data source of the user's odbc.ini, with the login given apart.
    void dataSource() {
        const auto server = test::PostgresServer::fromEnvironment();
        if (!server) QSKIP("no PostgreSQL server: TOVREL_PG_HOST is unset (scripts/with-postgres)");
        QTemporaryDir folder;
        QFile ini(folder.filePath(QStringLiteral("odbc.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(
            QStringLiteral("[plant_qc]\nDriver=PostgreSQL Unicode\nServername=%1\nPort=%2\nDatabase=%3\n")
                .arg(server->host)
                .arg(server->port)
                .arg(server->qcDatabase)
                .toUtf8());
        // Closing writes the buffered text to disk, which has to happen before the driver manager
        // reads the file.
        ini.close();
        // ODBCINI tells unixODBC which file holds the user's data sources, so it must be set
        // before open().
        qputenv("ODBCINI", QFile::encodeName(ini.fileName()));
        Connections connections;
        const int handle = connections.open(
            ConnectionRequest::dataSource(QStringLiteral("plant_qc"), server->user, server->password));
        QVERIFY2(handle > 0, qPrintable(connections.lastError().summary()));
        QCOMPARE(connections.dialect(handle), Dialect::PostgreSql);
        QCOMPARE(firstValue(connections.connection(handle), QStringLiteral("SELECT current_database()")),
                 server->qcDatabase);

        // Same data source, other password: the login passed in is the one that counts, as the
        // file holds none.
        QCOMPARE(connections.open(ConnectionRequest::dataSource(QStringLiteral("plant_qc"), server->user,
                                                                QStringLiteral("wrong"))),
                 -1);
        QCOMPARE(connections.lastError().sqlState, QStringLiteral("08001"));
        QVERIFY(connections.lastError().driverText.contains(QLatin1String("password authentication failed")));
        qunsetenv("ODBCINI");
    }
};

// No widgets here, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(tst_Connections)
#include "tst_connections.moc"
