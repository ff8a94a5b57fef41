#include "qc/item_names_table.h"

#include "platform/db/statement.h"
#include "support/test_databases.h"

#include <QtTest>

using namespace tovrel;
using namespace tovrel::qc;

class TestItemNamesTable : public QObject {
    Q_OBJECT
private slots:
    // A plant's headers table is read by column name: columns in another letter case,
    // columns it lacks (left empty or 0), columns the screen does not use, densities that
    // are NULL or kept as text, and only the first row.
    void readsTheFirstRowByColumnName_data() { test::addBackendRows(); }
    void readsTheFirstRowByColumnName() {
        TOVREL_TEST_DATABASE(database);
        const db::Connection c = database.connection();
        const QString number =
            c.dialect == db::Dialect::Sqlite ? QStringLiteral("REAL") : QStringLiteral("double precision");
        db::execute(c,
                    QStringLiteral("CREATE TABLE headers (id integer, G1 varchar(30), w1 varchar(30), "
                                   "spare4 varchar(30), note varchar(30), s1m %1, S2M %1, g1m varchar(10))")
                        .arg(number));
        const QString insert = QStringLiteral(
            "INSERT INTO headers (id, G1, w1, spare4, note, s1m, S2M, g1m) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        db::execute(c, insert,
                    {1, QStringLiteral("굵은골재25"), QStringLiteral(" 물 "), QVariant(), QStringLiteral("x"),
                     2.6, QVariant(), QStringLiteral(" 2.65 ")});
        db::execute(c, insert,
                    {2, QStringLiteral("다른골재"), QStringLiteral("다른물"), QStringLiteral("다른값"),
                     QStringLiteral("y"), 9.0, 9.0, QStringLiteral("9")});

        const ItemNamesRead read = readItemNames(c);
        QVERIFY2(read.ok(), qPrintable(read.error ? read.error->summary() : QString()));
        QCOMPARE(read.names.g1, QStringLiteral("굵은골재25"));
        QCOMPARE(read.names.w1, QStringLiteral(" 물 ")); // blanks kept
        QCOMPARE(read.names.spare4, QString());
        QCOMPARE(read.names.g2, QString()); // not in the table
        QCOMPARE(read.names.ad4, QString());
        QCOMPARE(read.names.densities.s1m, 2.6);
        QCOMPARE(read.names.densities.s2m, 0.0);
        QCOMPARE(read.names.densities.g1m, 2.65);
    }

    // A density that does not read as a number is 0; an empty table gives empty names and
    // no error; a missing table gives the database's error.
    void unreadableEmptyAndMissing_data() { test::addBackendRows(); }
    void unreadableEmptyAndMissing() {
        TOVREL_TEST_DATABASE(database);
        const db::Connection c = database.connection();
        QVERIFY(!readItemNames(c).ok());

        db::execute(c, QStringLiteral("CREATE TABLE headers (g1 varchar(30), s1m varchar(10))"));
        const ItemNamesRead empty = readItemNames(c);
        QVERIFY(empty.ok());
        QCOMPARE(empty.names.g1, QString());
        QCOMPARE(empty.names.densities.s1m, 0.0);

        db::execute(c, QStringLiteral("INSERT INTO headers (g1, s1m) VALUES (?, ?)"),
                    {QStringLiteral("G"), QStringLiteral("모름")});
        const ItemNamesRead unreadable = readItemNames(c);
        QVERIFY(unreadable.ok());
        QCOMPARE(unreadable.names.g1, QStringLiteral("G"));
        QCOMPARE(unreadable.names.densities.s1m, 0.0);
    }

    // The save changes every row; on a table without one (a new plant) it adds the row, and
    // saving again updates that row rather than adding another.
    void saveUpdatesOrAddsTheRow_data() { test::addBackendRows(); }
    void saveUpdatesOrAddsTheRow() {
        TOVREL_TEST_DATABASE(database);
        const db::Connection c = database.connection();
        QStringList columns;
        for (const auto& [column, member] : ItemNames::nameColumns())
            columns << QString::fromLatin1(column) + QStringLiteral(" varchar(30)");
        for (const auto& [column, member] : ItemNames::densityColumns())
            columns << QString::fromLatin1(column) + QStringLiteral(" double precision");
        db::execute(c, QStringLiteral("CREATE TABLE headers (%1)").arg(columns.join(QStringLiteral(", "))));

        ItemNames names;
        names.spare1 = QStringLiteral(" 슬럼프1 ");
        names.densities.s1m = 2.55;
        for (const double g1m : {2.65, 2.70}) {
            names.densities.g1m = g1m;
            const std::optional<db::DbError> error = saveItemNames(c, names);
            QVERIFY2(!error, qPrintable(error ? error->summary() : QString()));
        }
        QSqlQuery rows = db::execute(c, QStringLiteral("SELECT spare1, s1m, g1m FROM headers"));
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toString(), QStringLiteral("슬럼프1"));
        QCOMPARE(rows.value(1).toDouble(), 2.55);
        QCOMPARE(rows.value(2).toDouble(), 2.70);
        QVERIFY(!rows.next());
    }
};

QTEST_GUILESS_MAIN(TestItemNamesTable)
#include "tst_item_names_table.moc"
