#include "platform/db/dialect.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"
#include "support/test_databases.h"

#include <QSqlRecord>
#include <QtTest>

using namespace tovrel;
using namespace tovrel::db;

namespace {

// A small table with the awkward names the plant tables use: Korean columns and the
// reserved words date, time and type, all quoted.
void createRecords(const Connection& c) {
    // The names are UTF-8 bytes in the source, so they are decoded before they are quoted for the
    // dialect.
    const auto q = [&](const char* name) { return quoteIdentifier(c.dialect, QString::fromUtf8(name)); };
    execute(c, QStringLiteral("CREATE TABLE records (%1 TEXT, %2 DATE, %3 TEXT, %4 TEXT, m3 REAL, c4 REAL)")
                   .arg(q("법인코드"), q("date"), q("time"), q("type")));
}

// Returns -1 when no row comes back, which no real count can equal. The query is local, so its
// result is released before the caller runs its next statement.
int countRows(const Connection& c) {
    QSqlQuery query = execute(c, QStringLiteral("SELECT COUNT(*) FROM records"));
    return query.next() ? readInt(query.value(0)) : -1;
}

} // namespace

class tst_Statements : public QObject {
    Q_OBJECT

private slots:
    void parametersRoundTrip_data() { test::addBackendRows(); }
    void parametersRoundTrip() {
        TOVREL_TEST_DATABASE(database);
        const Connection c = database.connection();
        createRecords(c);
        const auto q = [&](const char* name) { return quoteIdentifier(c.dialect, QString::fromUtf8(name)); };
        // The four quoted names fill %1 to %4, while the six question marks stay in the text for
        // the driver to bind.
        const QString insert =
            QStringLiteral("INSERT INTO records (%1, %2, %3, %4, m3, c4) VALUES (?, ?, ?, ?, ?, ?)")
                .arg(q("법인코드"), q("date"), q("time"), q("type"));
        // A text that would break a pasted statement stays a value.
        const QString hostile = QStringLiteral("x'); DROP TABLE records; --");
        execute(c, insert,
                {QStringLiteral("159"), QDate(2024, 3, 5), QStringLiteral("08:15:00"),
                 QStringLiteral("25-24-150 보통"), 6.0, QVariant()});
        execute(c, insert, {hostile, QDate(2024, 3, 6), QStringLiteral("09:00:00"), QString(), 2.5, 1.25});

        // Parameters bind by the place of the question mark, not by the number of the name: %4,
        // the company column, stands first and takes "159", then %1, the type, takes the mix name.
        QSqlQuery query =
            execute(c,
                    QStringLiteral("SELECT %1, %2, %3, m3, c4 FROM records WHERE %4 = ? AND %1 = ?")
                        .arg(q("type"), q("date"), q("time"), q("법인코드")),
                    {QStringLiteral("159"), QStringLiteral("25-24-150 보통")});
        QVERIFY(query.next());
        QCOMPARE(readText(query.value(0)), QStringLiteral("25-24-150 보통"));
        QCOMPARE(readDate(query.value(1)), QDate(2024, 3, 5));
        QCOMPARE(readText(query.value(2)), QStringLiteral("08:15:00"));
        QCOMPARE(readDouble(query.value(3)), 6.0);
        // The same NULL read in two ways: the optional reader keeps it apart from zero, the plain
        // one turns it into 0.0.
        QCOMPARE(readOptionalDouble(query.value(4)), std::nullopt);
        QCOMPARE(readDouble(query.value(4)), 0.0);
        QVERIFY(!query.next());

        query = execute(c, QStringLiteral("SELECT %1, m3, c4 FROM records WHERE %1 = ?").arg(q("법인코드")),
                        {hostile});
        QVERIFY(query.next());
        QCOMPARE(readText(query.value(0)), hostile);
        QCOMPARE(readOptionalDouble(query.value(1)), std::optional<double>(2.5));
        QCOMPARE(readOptionalDouble(query.value(2)), std::optional<double>(1.25));
        // The last SELECT was not read to its end; assigning an empty query lets go of it before
        // the connection counts the rows.
        query = QSqlQuery();
        // Both rows are there, so the DROP TABLE inside the bound text was stored and never run.
        QCOMPARE(countRows(c), 2);
    }

    // A write prepared once (run on SQLite by the library underneath the driver) stores
    // what a statement through the driver stores, runs inside the connection's transaction,
    // and reports a refused row by the codes the callers sort refusals with, then runs on.
    void preparedWritesStoreAsTheDriver_data() { test::addBackendRows(); }
    void preparedWritesStoreAsTheDriver() {
        TOVREL_TEST_DATABASE(database);
        const Connection c = database.connection();
        execute(c, QStringLiteral("CREATE TABLE marks (k VARCHAR(20) PRIMARY KEY, t TEXT, d DATE, n INTEGER, "
                                  "b INTEGER, x REAL, z REAL)"));
        const QString insert =
            QStringLiteral("INSERT INTO marks (k, t, d, n, b, x, z) VALUES (?, ?, ?, ?, ?, ?, ?)");
        const auto row = [](const char* key) {
            return QVariantList{QString::fromLatin1(key),
                                QStringLiteral("25-24-150 보통"),
                                QDate(2024, 3, 5),
                                qint64(12),
                                true,
                                38.2,
                                QVariant()};
        };
        execute(c, insert, row("driver"));
        PreparedStatement prepared(c, insert);
        QCOMPARE(prepared.run(row("prepared")), std::nullopt);

        const std::optional<DbError> refused = prepared.run(row("prepared"));
        QVERIFY(refused);
        if (c.dialect == Dialect::Sqlite)
            QCOMPARE(refused->nativeError & 0xff, 19); // a constraint
        else
            QVERIFY2(refused->sqlState.startsWith(u"23"), qPrintable(refused->sqlState));
        {
            Transaction transaction(c);
            QCOMPARE(prepared.run(row("rolled back")), std::nullopt);
        }
        QCOMPARE(prepared.run(row("after")), std::nullopt);

        const QString columns =
            c.dialect == Dialect::Sqlite
                ? QStringLiteral("t, d, n, b, x, z, typeof(t) || typeof(d) || typeof(n) || "
                                 "typeof(b) || typeof(x) || typeof(z)")
                : QStringLiteral("t, d, n, b, x, z");
        const auto stored = [&](const char* key) {
            QSqlQuery query = execute(c, QStringLiteral("SELECT %1 FROM marks WHERE k = ?").arg(columns),
                                      {QString::fromLatin1(key)});
            QVariantList values;
            if (query.next())
                for (int i = 0; i < query.record().count(); ++i)
                    values << query.value(i);
            return values;
        };
        QVERIFY(!stored("driver").isEmpty());
        QCOMPARE(stored("prepared"), stored("driver"));
        QCOMPARE(stored("after"), stored("driver"));
        QVERIFY(stored("rolled back").isEmpty());
    }

    // The seven-line text of a failing statement carries the driver's message, the SQL
    // state and native error of the ODBC diagnostics, and the connection handle.
    void failingStatement_data() {
        // The backend column picks the database; the other two hold what its driver reports.
        // SQLite gives no SQL state, so an empty one is expected there.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("sqlState");
        QTest::addColumn<QString>("driverText");
        QTest::newRow("sqlite") << "sqlite"
                                << ""
                                << "no such table";
        QTest::newRow("postgres") << "postgres"
                                  << "42P01"
                                  << "does not exist";
    }
    void failingStatement() {
        TOVREL_TEST_DATABASE(database);
        QFETCH(QString, sqlState);
        QFETCH(QString, driverText);
        const QString sql = QStringLiteral("SELECT * FROM missing_table WHERE bp = ?");
        // The exception must carry the place of the execute call, which stands two lines below
        // this one. Anything put between them shifts that distance and makes the comparison with
        // e.line() fail.
        const int line = __LINE__ + 2;
        try {
            execute(database.connection(), sql, {1});
            // QFAIL records the failure and returns from the test without throwing, so the handler
            // below does not catch it.
            QFAIL("no exception");
        } catch (const DbException& e) {
            QCOMPARE(e.statement(), sql);
            QCOMPARE(e.line(), line);
            QVERIFY(e.file().endsWith(QLatin1String("tst_statements.cpp")));
            const QStringList fields = e.sevenLineText().split(u'\r');
            QCOMPARE(fields.size(), 8); // seven fields, each followed by "\r"
            QCOMPARE(fields[0], QStringLiteral("2"));
            QVERIFY2(!fields[1].isEmpty(), qPrintable(fields[1]));
            QVERIFY2(fields[2].contains(driverText), qPrintable(fields[2]));
            QCOMPARE(fields[3], sqlState);
            // toInt() gives 0 for a text that is not a number, so this asks for a native error
            // that is both numeric and not zero.
            QVERIFY2(fields[4].toInt() != 0, qPrintable(fields[4]));
            QCOMPARE(fields[5], QString::number(database.handle()));
            QCOMPARE(fields[6], QString());
            // The empty piece that split leaves behind the last "\r"; the field before it is a
            // real one that happens to be empty.
            QCOMPARE(fields[7], QString());
        }
        // The connection stays usable after the failure.
        QVERIFY(tryExecute(database.connection(), QStringLiteral("SELECT 1")).ok());
    }

    // A statement on a handle whose opening failed reports a connection error, so the
    // screens show it under their own title instead of crashing.
    void statementWithoutConnection() {
        // Nothing has been opened on this object, so -1 stands for no connection. tryExecute is
        // used because the error is wanted as a value, not as an exception.
        Connections connections;
        const StatementResult result = tryExecute(connections.connection(-1), QStringLiteral("SELECT 1"));
        QVERIFY(!result.ok());
        QCOMPARE(result.error->number, int(DbError::Connection));
        QCOMPARE(result.error->sqlState, QStringLiteral("08003"));
        QCOMPARE(result.error->connectionHandle, -1);
    }

    void transactions_data() { test::addBackendRows(); }
    // Each block ends the life of its Transaction before the rows are counted, so the counts show
    // what is left after commit, destruction and rollback in turn.
    void transactions() {
        TOVREL_TEST_DATABASE(database);
        const Connection c = database.connection();
        createRecords(c);
        const QString insert = QStringLiteral("INSERT INTO records (m3) VALUES (?)");
        {
            Transaction transaction(c);
            execute(c, insert, {1.0});
            execute(c, insert, {2.0});
            transaction.commit();
        }
        QCOMPARE(countRows(c), 2);
        {
            Transaction transaction(c);
            execute(c, insert, {3.0});
        } // not committed: rolled back
        QCOMPARE(countRows(c), 2);
        {
            // After an explicit rollback the destructor still runs, and it must have nothing more
            // to undo: the two committed rows stay.
            Transaction transaction(c);
            execute(c, insert, {4.0});
            transaction.rollback();
        }
        QCOMPARE(countRows(c), 2);
        // After a transaction the connection is back in autocommit.
        execute(c, insert, {5.0});
        // The new connection must count 1.0, 2.0 and 5.0. Had the last INSERT landed in a
        // transaction still open, it would see only 2 rows.
        Connections other;
        const int handle = other.open(database.request());
        QVERIFY2(handle > 0, qPrintable(other.lastError().summary()));
        QCOMPARE(countRows(other.connection(handle)), 3);
    }

    // psqlODBC is told to roll a transaction back whole on a failure, which spares a
    // savepoint round trip before each statement: nothing written before the failure can
    // be committed after it, and the connection is ready for the next transaction.
    void failureEndsTheTransactionOnPostgres() {
        test::TestDatabase database(QStringLiteral("postgres"));
        if (database.skipped())
            QSKIP("no PostgreSQL server: TOVREL_PG_HOST is unset (scripts/with-postgres)");
        QVERIFY2(database.isOpen(), qPrintable(database.error()));
        const Connection c = database.connection();
        createRecords(c);
        const QString insert = QStringLiteral("INSERT INTO records (m3) VALUES (?)");
        {
            Transaction transaction(c);
            execute(c, insert, {1.0});
            QVERIFY(!tryExecute(c, QStringLiteral("INSERT INTO missing (m3) VALUES (?)"), {2.0}).ok());
            (void)transaction.tryCommit();
        }
        QCOMPARE(countRows(c), 0);
        {
            Transaction transaction(c);
            execute(c, insert, {3.0});
            transaction.commit();
        }
        QCOMPARE(countRows(c), 1);
    }
};

QTEST_GUILESS_MAIN(tst_Statements)
#include "tst_statements.moc"
