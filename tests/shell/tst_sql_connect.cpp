/*
 * Opens the QC and silo connections through sql_연결 on real test databases and checks what the call
 * leaves behind: the dialogs shown, connck and the handles in RunState. A Plant holds one run's
 * state, settings, dialogs and connections; a test changes its fields first and then calls
 * connect(), which hands them all over. Each slot with backend rows runs once per back end, while
 * dataSources needs PostgreSQL. Handles that should work are proven by a query, and the ones a
 * failed call must leave alone by the starting values 71 and 72.
 */
#include "platform/db/statement.h"
#include "shell/sql_connect.h"
#include "support/scripted_dialogs.h"
#include "support/test_databases.h"

#include <QFile>
#include <QtTest>

using namespace tovrel;

namespace {

const QString title1 = QStringLiteral("서버연결실패(1) 작업중지");
const QString title2 = QStringLiteral("서버연결실패(2) 작업중지");

// The run's server values and the connect settings for a QC and a silo test database.
struct Plant {
    RunState state;
    ConnectSettings settings;
    test::ScriptedDialogs dialogs;
    db::Connections connections;
    // Names the connect call asked the marker callback about, in order, so a test can tell whether
    // and how often it looked.
    QStringList markersAsked;
    // The callback's answer to whatever name it is asked; set it before connect().
    bool odbcMarker = false;

    // Any backend text other than "sqlite" takes the PostgreSQL branch, which dereferences server
    // at once, so the environment has to name a server by then. dataSources tests for that and
    // skips before it builds a Plant.
    Plant(const QString& backend, const test::TestDatabase& qc, const test::TestDatabase& silo) {
        state.nhnd1 = 71; // earlier handles, to see which ones a call replaces
        state.nhnd2 = 72;
        settings.loginTimeoutSeconds = 2;
        if (backend == QLatin1String("sqlite")) {
            settings.backend = DatabaseBackend::Sqlite;
            settings.qcSqlite = qc.name();
            settings.siloSqlite = silo.name();
            // Embedded files have no server, yet the failure message still prints this field;
            // qcFails looks for it at index 9.
            state.panbpip = state.panbpip2 = QStringLiteral("(local)");
        } else {
            const auto server = test::PostgresServer::fromEnvironment();
            settings.backend = DatabaseBackend::Odbc;
            settings.qcDriver = settings.siloDriver = QStringLiteral("PostgreSQL Unicode");
            state.panbpip = state.panbpip2 = server->address();
            state.panbpid = state.panbpid2 = server->user;
            state.panbppwd = state.panbppwd2 = server->password;
        }
        state.panbpdb = qc.name();
        state.panbpdb2 = silo.name();
    }

    // May be called again on the same Plant: state and connections carry over, and bothOpen relies
    // on that to compare the handles of two calls.
    void connect() {
        sql_연결(state, connections, settings, dialogs, [this](const QString& name) {
            markersAsked.append(name);
            return odbcMarker;
        });
    }

    // Makes the QC (1) or silo (2) connection fail the way its back end fails.
    void breakConnection(int which) {
        // References, so the changes below reach the plant's own fields; they count only if made
        // before connect().
        QString& password = which == 1 ? state.panbppwd : state.panbppwd2;
        QString& sqlite = which == 1 ? settings.qcSqlite : settings.siloSqlite;
        if (settings.backend == DatabaseBackend::Sqlite) {
            // An embedded file has no login to refuse, so the failure has to come from the name.
            sqlite += QStringLiteral(".missing");
        } else if (which == 1) {
            // A semicolon separates attributes in an ODBC connection string, so this password also
            // tries how the string is put together. Its text is distinctive enough for qcFails to
            // search the message for it.
            password = QStringLiteral("wrong;password");
        } else {
            // Address and port are parted by a comma. Just the silo's address changes, so the QC
            // connection still opens first.
            state.panbpip2 = QStringLiteral("127.0.0.1,1"); // nothing listens there
        }
    }
};

// A handle counts as usable when its database answers a query; a number that merely isn't negative
// would not prove that.
bool usable(db::Connections& connections, int handle) {
    return db::tryExecute(connections.connection(handle), QStringLiteral("SELECT 1")).ok();
}

} // namespace

class tst_SqlConnect : public QObject {
    Q_OBJECT

private slots:
    void bothOpen_data() { test::addBackendRows(); }
    void bothOpen() {
        // Has to come first: the macro also brings backend into scope, which the lines below use.
        TOVREL_TEST_DATABASE(qc);
        test::TestDatabase silo(backend);
        QVERIFY2(silo.isOpen(), qPrintable(silo.error()));
        Plant plant(backend, qc, silo);
        plant.connect();
        QCOMPARE(plant.dialogs.shown(), {});
        QCOMPARE(plant.state.connck, 0);
        // The 71 from the constructor has to be gone. nhnd1 takes over the QC handle when both
        // connections open; the two failure tests still find 71 in it.
        QCOMPARE(plant.state.nhnd1, plant.state.nhnd);
        QVERIFY(usable(plant.connections, plant.state.nhnd));
        QVERIFY(usable(plant.connections, plant.state.nhnd2));
        // Two working handles could still be one and the same connection.
        QVERIFY(plant.state.nhnd2 != plant.state.nhnd);
        // The embedded files take no notice of "odbc.txt".
        QCOMPARE(plant.markersAsked.isEmpty(), backend == QLatin1String("sqlite"));

        // A new call opens new connections; the earlier ones stay open.
        const int firstQc = plant.state.nhnd;
        plant.connect();
        QCOMPARE(plant.state.connck, 0);
        QVERIFY(plant.state.nhnd != firstQc);
        QVERIFY(usable(plant.connections, firstQc));
    }

    // One message, titled (1): a sentence naming the server, the seven-line text, then
    // server and database; no silo try.
    void qcFails_data() { test::addBackendRows(); }
    void qcFails() {
        TOVREL_TEST_DATABASE(qc);
        test::TestDatabase silo(backend);
        Plant plant(backend, qc, silo);
        plant.breakConnection(1);
        plant.connect();
        QCOMPARE(plant.dialogs.shown().size(), 1);
        const test::Shown shown = plant.dialogs.shown().front();
        QCOMPARE(shown.title, title1);
        QCOMPARE(shown.icon, Icon::None);
        // The message parts its lines with a lone carriage return, not with a line feed.
        const QStringList lines = shown.text.split(u'\r');
        // Indexes run from 0 to 10: the sentence, an empty line, the longer text, then server and
        // database at 9 and 10. One line more or less shifts the indexes checked below.
        QCOMPARE(lines.size(), 11);
        QVERIFY2(lines[0].startsWith(QStringLiteral("QC 데이터베이스에 연결할 수 없습니다: 서버 ")),
                 qPrintable(lines[0]));
        QVERIFY(lines[0].endsWith(QStringLiteral(", 데이터베이스 ") + plant.state.panbpdb));
        QCOMPARE(lines[1], QString());
        QCOMPARE(lines[2], QStringLiteral("1"));
        QVERIFY(!lines[4].isEmpty());
        QCOMPARE(lines[7], QStringLiteral("-1"));
        QCOMPARE(lines[9], plant.state.panbpip);
        QCOMPARE(lines[10], plant.state.panbpdb);
        QVERIFY(!shown.text.contains(QLatin1String("wrong;password")));
        QCOMPARE(plant.state.connck, 1);
        // A failed connection leaves a negative handle, so the 72 still in nhnd2 below shows that
        // the silo was not tried.
        QVERIFY(plant.state.nhnd < 0);
        QCOMPARE(plant.state.nhnd1, 71);
        QCOMPARE(plant.state.nhnd2, 72);
    }

    // One message, titled (2); the QC connection stays usable, nhnd1 is not refreshed.
    void siloFails_data() { test::addBackendRows(); }
    void siloFails() {
        TOVREL_TEST_DATABASE(qc);
        test::TestDatabase silo(backend);
        Plant plant(backend, qc, silo);
        plant.breakConnection(2);
        plant.connect();
        QCOMPARE(plant.dialogs.shown().size(), 1);
        const test::Shown shown = plant.dialogs.shown().front();
        QCOMPARE(shown.title, title2);
        QVERIFY(shown.text.startsWith(QStringLiteral("사일로 데이터베이스에 연결할 수 없습니다: 서버 ")));
        QVERIFY(shown.text.endsWith(plant.state.panbpip2 + u'\r' + plant.state.panbpdb2));
        // Every string contains the empty string, so without this guard the check would fail
        // wherever no password is set.
        if (!plant.state.panbppwd2.isEmpty()) QVERIFY(!shown.text.contains(plant.state.panbppwd2));
        QCOMPARE(plant.state.connck, 1);
        QVERIFY(plant.state.nhnd2 < 0);
        QCOMPARE(plant.state.nhnd1, 71);
        QVERIFY(usable(plant.connections, plant.state.nhnd));
    }

    // With "odbc.txt" both connections go through data sources named after the database
    // settings; the server addresses are not used at all.
    void dataSources() {
        const auto server = test::PostgresServer::fromEnvironment();
        if (!server) QSKIP("no PostgreSQL server: TOVREL_PG_HOST is unset (scripts/with-postgres)");
        test::TestDatabase qc(QStringLiteral("postgres"));
        test::TestDatabase silo(QStringLiteral("postgres"));
        QVERIFY2(qc.isOpen() && silo.isOpen(), qPrintable(qc.error() + silo.error()));
        Plant plant(QStringLiteral("postgres"), qc, silo);
        plant.odbcMarker = true;
        // Data source names that differ from the real database names: the queries at the end can
        // give the right answers just by way of the entries in odbc.ini.
        plant.state.panbpdb = QStringLiteral("plant_qc");
        plant.state.panbpdb2 = QStringLiteral("plant_silo");
        plant.state.panbpip = plant.state.panbpip2 = QStringLiteral("192.0.2.1,9"); // unreachable

        QFile ini(qc.folder() + QStringLiteral("/odbc.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        for (const auto& [dsn, database] : {std::pair{"plant_qc", qc.name()}, {"plant_silo", silo.name()}})
            ini.write(
                QStringLiteral("[%1]\nDriver=PostgreSQL Unicode\nServername=%2\nPort=%3\nDatabase=%4\n\n")
                    .arg(QLatin1String(dsn), server->host)
                    .arg(server->port)
                    .arg(database)
                    .toUtf8());
        ini.close();
        // The ODBC driver manager finds its data sources through this variable, so the file has to
        // be closed and the variable set before connect().
        qputenv("ODBCINI", QFile::encodeName(ini.fileName()));
        plant.connect();
        // Unset before the first check, because a failing check returns from the function and
        // would leave the variable set for later tests.
        qunsetenv("ODBCINI");

        // One question serves both connections.
        QCOMPARE(plant.markersAsked, QStringList{odbcMarkerFile});
        QCOMPARE(plant.dialogs.shown(), {});
        QCOMPARE(plant.state.connck, 0);
        // Asks the server itself which database a handle has reached, whatever name was used to
        // get there.
        const auto currentDatabase = [&](int handle) {
            QSqlQuery query = db::execute(plant.connections.connection(handle),
                                          QStringLiteral("SELECT current_database()"));
            return query.next() ? query.value(0).toString() : QString();
        };
        QCOMPARE(currentDatabase(plant.state.nhnd), qc.name());
        QCOMPARE(currentDatabase(plant.state.nhnd2), silo.name());
    }
};

QTEST_GUILESS_MAIN(tst_SqlConnect)
#include "tst_sql_connect.moc"
