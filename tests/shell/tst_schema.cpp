#include "shell/schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tovrel;
using db::Dialect;

namespace {

// A fresh, empty database for one test: a SQLite file in a temporary folder, or a
// database made for the test on the PostgreSQL server of scripts/with-postgres (through
// psqlODBC), dropped again at the end.
class ScratchDatabase {
public:
    explicit ScratchDatabase(Dialect dialect) : m_dialect(dialect) {
        static int counter = 0;
        m_name = QStringLiteral("tst_schema_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        if (dialect == Dialect::Sqlite) {
            m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            m_db.setDatabaseName(m_dir.filePath(QStringLiteral("scratch.sqlite")));
        } else {
            m_admin =
                openPostgres(qEnvironmentVariable("TOVREL_PG_QC_DB"), m_name + QStringLiteral("_admin"));
            QSqlQuery create(m_admin);
            if (!create.exec(QStringLiteral("CREATE DATABASE %1").arg(m_name)))
                qFatal("cannot create a scratch database: %s", qPrintable(create.lastError().text()));
            m_db = openPostgres(m_name, m_name);
        }
        if (!m_db.open()) qFatal("cannot open the scratch database: %s", qPrintable(m_db.lastError().text()));
    }

    ~ScratchDatabase() {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        if (m_dialect == Dialect::Sqlite) return;
        QSqlQuery(m_admin).exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(m_name));
        m_admin.close();
        m_admin = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name + QStringLiteral("_admin"));
    }

    QSqlDatabase& db() { return m_db; }
    Dialect dialect() const { return m_dialect; }
    QString name() const { return m_name; }

    bool run(const QStringList& statements) {
        for (const QString& statement : statements) {
            QSqlQuery query(m_db);
            if (!query.exec(statement)) {
                qWarning("%s\n%s", qPrintable(query.lastError().text()), qPrintable(statement));
                return false;
            }
        }
        return true;
    }

private:
    static QSqlDatabase openPostgres(const QString& database, const QString& connectionName) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connectionName);
        db.setDatabaseName(
            QStringLiteral("Driver={PostgreSQL Unicode};Server=%1;Port=%2;Database=%3;Uid=%4;Pwd=%5;")
                .arg(qEnvironmentVariable("TOVREL_PG_HOST"), qEnvironmentVariable("TOVREL_PG_PORT"), database,
                     qEnvironmentVariable("TOVREL_PG_USER"), qEnvironmentVariable("TOVREL_PG_PASSWORD")));
        if (!db.open()) qFatal("cannot reach PostgreSQL: %s", qPrintable(db.lastError().text()));
        return db;
    }

    Dialect m_dialect;
    QString m_name;
    QTemporaryDir m_dir;
    QSqlDatabase m_admin;
    QSqlDatabase m_db;
};

void addBackends() {
    QTest::addColumn<Dialect>("dialect");
    QTest::newRow("sqlite") << Dialect::Sqlite;
    QTest::newRow("postgresql") << Dialect::PostgreSql;
}

#define SKIP_WITHOUT_SERVER(dialect)                                                                         \
    if ((dialect) == Dialect::PostgreSql && qEnvironmentVariableIsEmpty("TOVREL_PG_HOST"))                   \
    QSKIP("no PostgreSQL server (run under scripts/with-postgres)")

QString q(Dialect dialect, const QString& name) {
    return db::quoteIdentifier(dialect, name);
}

const QDate kDay(2024, 5, 17);

} // namespace

class TestSchema : public QObject {
    Q_OBJECT
private slots:
    // Every part's statements run on an empty database, and a second time over what the
    // first run made (a start after the tables exist).
    void statementsRunTwice_data() {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<QStringList>("statements");
        for (const Dialect dialect : {Dialect::Sqlite, Dialect::PostgreSql}) {
            const char* backend = dialect == Dialect::Sqlite ? "sqlite" : "postgresql";
            QTest::addRow("%s qc", backend) << dialect << schemaStatements(dialect, SchemaPart::Qc);
            QTest::addRow("%s silo", backend)
                << dialect << schemaStatements(dialect, SchemaPart::Silo, "tovrel_qc");
            QTest::addRow("%s panel days", backend)
                << dialect
                << panelDayTableStatements(dialect, kDay, 1) +
                       panelDayTableStatements(dialect, kDay.addDays(1), 2);
        }
    }
    void statementsRunTwice() {
        QFETCH(Dialect, dialect);
        QFETCH(QStringList, statements);
        SKIP_WITHOUT_SERVER(dialect);
        ScratchDatabase scratch(dialect);
        QVERIFY(scratch.run(statements));
        QVERIFY(scratch.run(statements));
    }

    // A collector row with Korean texts comes back unchanged through the Korean and reserved
    // column names, numbers stay numbers, and the server numbers the rows in insert order.
    void batchRecordRoundTrips_data() { addBackends(); }
    void batchRecordRoundTrips() {
        QFETCH(Dialect, dialect);
        SKIP_WITHOUT_SERVER(dialect);
        ScratchDatabase scratch(dialect);
        QVERIFY(scratch.run(schemaStatements(dialect, SchemaPart::Qc)));

        QSqlQuery insert(scratch.db());
        QVERIFY(insert.prepare(
            QStringLiteral("INSERT INTO ds1000000 (%1, %2, %3, %4, %5, m3, ssms1, c4, ad1, gubun, bp, bcnt, "
                           "saho, spare1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(q(dialect, "법인코드"), q(dialect, "공장코드"), q(dialect, "date"), q(dialect, "time"),
                     q(dialect, "type"))));
        for (const int bcnt : {1, 22}) {
            const QVariantList values{"159",
                                      "001",
                                      kDay,
                                      "08:15:3" + QString::number(bcnt % 10),
                                      "25-024-150",
                                      3,
                                      45,
                                      QVariant(QMetaType::fromType<double>()),
                                      7.55,
                                      1,
                                      2,
                                      bcnt,
                                      "가람누리건설(주)",
                                      "슬럼프 15"};
            for (int i = 0; i < values.size(); ++i)
                insert.bindValue(i, values[i]);
            QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        }

        QSqlQuery select(scratch.db());
        QVERIFY(select.prepare(
            QStringLiteral("SELECT %1, %2, %3, %4, m3, c4, ad1, bcnt, saho, spare1, identity_column "
                           "FROM ds1000000 WHERE %2 = ? AND bp = ? AND gubun = 1 ORDER BY %3")
                .arg(q(dialect, "법인코드"), q(dialect, "date"), q(dialect, "time"), q(dialect, "type"))));
        select.bindValue(0, kDay);
        select.bindValue(1, 2);
        QVERIFY2(select.exec(), qPrintable(select.lastError().text()));
        QVERIFY(select.next());
        QCOMPARE(select.value(0).toString(), QStringLiteral("159"));
        QCOMPARE(select.value(1).toDate(), kDay);
        QCOMPARE(select.value(3).toString(), QStringLiteral("25-024-150"));
        QCOMPARE(select.value(4).toDouble(), 3.0);
        QVERIFY(select.value(5).isNull());
        QCOMPARE(select.value(6).toDouble(), 7.55);
        QCOMPARE(select.value(8).toString(), QStringLiteral("가람누리건설(주)"));
        QCOMPARE(select.value(9).toString(), QStringLiteral("슬럼프 15"));
        const int firstIdentity = select.value(10).toInt();
        QVERIFY(select.next());
        QCOMPARE(select.value(7).toInt(), 22);
        QVERIFY(select.value(10).toInt() > firstIdentity);
        QVERIFY(!select.next());
        select.finish();

        if (dialect == Dialect::Sqlite) {
            // Declared REAL, an integral 3 stays a real number for the readers.
            QSqlQuery kind(
                QStringLiteral("SELECT DISTINCT typeof(m3) || ' ' || typeof(\"date\") FROM ds1000000"),
                scratch.db());
            QVERIFY(kind.next());
            QCOMPARE(kind.value(0).toString(), QStringLiteral("real text"));
        }
    }

    // The mix design editor leaves g19 out of its insert; the field mix correction reads it as
    // a quantity, which must then be 0 rather than missing.
    void mixDesignQuantityLeftOutIsZero_data() { addBackends(); }
    void mixDesignQuantityLeftOutIsZero() {
        QFETCH(Dialect, dialect);
        SKIP_WITHOUT_SERVER(dialect);
        ScratchDatabase scratch(dialect);
        QVERIFY(scratch.run(schemaStatements(dialect, SchemaPart::Qc)));
        QSqlQuery insert(scratch.db());
        QVERIFY(insert.prepare(
            QStringLiteral("INSERT INTO mdesign (%1, %2, msx, code, g25, sand) VALUES (?, ?, ?, ?, ?, ?)")
                .arg(q(dialect, "법인코드"), q(dialect, "공장코드"))));
        for (const QVariant& value : QVariantList{"159", "001", "001", 3, 900, 620})
            insert.addBindValue(value);
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        QSqlQuery select(QStringLiteral("SELECT g19, g25, gol1 FROM mdesign"), scratch.db());
        QVERIFY(select.next());
        QCOMPARE(select.value(0).toDouble(), 0.0);
        QVERIFY(!select.value(0).isNull());
        QCOMPARE(select.value(1).toDouble(), 900.0);
        QVERIFY(!select.value(2).isNull());
    }

    // The written-data copy is reached on the silo connection under the name the QC screen
    // uses for it, and returns its rows newest day first.
    void writtenCopyIsReachedByItsName_data() { addBackends(); }
    void writtenCopyIsReachedByItsName() {
        QFETCH(Dialect, dialect);
        SKIP_WITHOUT_SERVER(dialect);
        ScratchDatabase scratch(dialect);
        QVERIFY(scratch.run(schemaStatements(dialect, SchemaPart::Silo, "tovrel_qc")));
        const QString copy = writtenCopyTable(dialect, "tovrel_qc");
        QSqlQuery insert(scratch.db());
        QVERIFY(
            insert.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, bp, gubun, cno) VALUES (?, ?, 1, 1, ?)")
                               .arg(copy, q(dialect, "date"), q(dialect, "time"))));
        for (const auto& [day, time] :
             {std::pair{kDay, "09:00:00"}, {kDay.addDays(1), "07:30:00"}, {kDay, "08:00:00"}}) {
            insert.bindValue(0, day);
            insert.bindValue(1, QString::fromLatin1(time));
            insert.bindValue(2, QStringLiteral("차량 7"));
            QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        }
        QSqlQuery select(
            QStringLiteral("SELECT %2, cno FROM %1 WHERE bp = 1 AND gubun = 1 ORDER BY %3 DESC, %2")
                .arg(copy, q(dialect, "time"), q(dialect, "date")),
            scratch.db());
        QStringList order;
        while (select.next())
            order << select.value(0).toString();
        QCOMPARE(order, (QStringList{"07:30:00", "08:00:00", "09:00:00"}));
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
