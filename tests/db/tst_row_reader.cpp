#include "platform/db/row_reader.h"
#include "platform/db/statement.h"
#include "support/test_databases.h"

#include <QtTest>

using namespace tovrel;
using namespace tovrel::db;

class tst_RowReader : public QObject {
    Q_OBJECT

private slots:
    // Each kind of value converts as the value readers convert it, on both paths: the
    // library's own statement on SQLite, a QSqlQuery elsewhere.
    void readsValuesByPosition_data() { test::addBackendRows(); }
    void readsValuesByPosition() {
        TOVREL_TEST_DATABASE(database);
        const Connection c = database.connection();
        const QString date = quoteIdentifier(c.dialect, QStringLiteral("date"));
        const QString type = quoteIdentifier(c.dialect, QStringLiteral("type"));
        const QString number = c.dialect == Dialect::Sqlite ? QStringLiteral("REAL") : QStringLiteral("double precision");
        execute(c, QStringLiteral("CREATE TABLE rows (%1 DATE, %2 TEXT, m3 %3, bp integer, c4 %3, note TEXT)")
                       .arg(date, type, number));
        const QString insert = QStringLiteral("INSERT INTO rows (%1, %2, m3, bp, c4, note) VALUES (?, ?, ?, ?, ?, ?)")
                                   .arg(date, type);
        execute(c, insert, {QDate(2025, 6, 26), QStringLiteral("25-24-150 보통"), 6.0, 1, QVariant(), QString()});
        execute(c, insert, {QDate(2025, 6, 27), QStringLiteral("x"), 2.25, 2, 1.5, QStringLiteral(" 12.5 ")});

        RowReader reader(c, QStringLiteral("SELECT %1, %2, m3, bp, c4, note FROM rows WHERE %1 = ? AND bp = ?")
                                .arg(date, type),
                         {QDate(2025, 6, 26), 1});
        QVERIFY(reader.ok());
        QCOMPARE(reader.columnCount(), 6);
        QVERIFY(reader.next());
        QCOMPARE(reader.date(0), QDate(2025, 6, 26));
        QCOMPARE(reader.text(1), QStringLiteral("25-24-150 보통"));
        QCOMPARE(reader.number(2), std::optional<double>(6.0));
        QCOMPARE(reader.number(3), std::optional<double>(1.0));
        QVERIFY(reader.isNull(4));
        QCOMPARE(reader.number(4), std::nullopt);
        QCOMPARE(reader.text(4), QString());
        QVERIFY(!reader.next());
        QVERIFY(reader.ok());

        RowReader second(c, QStringLiteral("SELECT c4, note FROM rows WHERE bp = ?"), {2});
        QVERIFY(second.next());
        QCOMPARE(second.number(0), std::optional<double>(1.5));
        // A number kept as text reads as its value, as readOptionalDouble reads it.
        QCOMPARE(second.number(1), std::optional<double>(12.5));
        QCOMPARE(second.text(1), QStringLiteral(" 12.5 "));
    }

    // A select that cannot run says why instead of giving no rows silently.
    void failedSelectCarriesItsError_data() { test::addBackendRows(); }
    void failedSelectCarriesItsError() {
        TOVREL_TEST_DATABASE(database);
        RowReader reader(database.connection(), QStringLiteral("SELECT m3 FROM no_such_table"));
        QVERIFY(!reader.ok());
        QVERIFY(!reader.next());
        QVERIFY(reader.error()->sevenLineText().contains(QStringLiteral("no_such_table")));
    }
};

QTEST_GUILESS_MAIN(tst_RowReader)
#include "tst_row_reader.moc"
