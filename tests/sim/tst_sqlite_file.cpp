/*
 * Checks that a prepared insert accepts a row only when it has one value per column. Every data
 * row starts from a new database file with a three-column table and one good row. The row under
 * test is then either stored or must throw std::logic_error, and a count taken through the raw
 * SQLite handle shows whether it reached the table.
 */
#include "sim/sqlite_file.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <stdexcept>

using namespace tovrel::sim;

class tst_SqliteFile : public QObject {
    Q_OBJECT

private slots:
    // The simulator's inserts give their values by position: a row one value short or long
    // would shift values into the wrong columns, or keep the row before's last values.
    void rowOfTheWrongLengthIsRefused_data() {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<bool>("stored");
        QTest::newRow("exact") << QVariantList{1.5, "a", 3} << true;
        QTest::newRow("one short") << QVariantList{1.5, "a"} << false;
        QTest::newRow("one over") << QVariantList{1.5, "a", 3, 4} << false;
        QTest::newRow("none") << QVariantList{} << false;
    }
    void rowOfTheWrongLengthIsRefused() {
        QFETCH(QVariantList, values);
        QFETCH(bool, stored);
        QTemporaryDir dir;
        SqliteFile file(dir.filePath("t.sqlite"));
        file.exec("CREATE TABLE t (x REAL, y TEXT, z INTEGER)");
        Statement insert(file, insertInto("t", {"x", "y", "z"}));
        // A good row goes first, so that a short row has earlier values it could wrongly reuse.
        insert.run({0.5, "before", 9});
        if (stored)
            insert.run(values);
        else
            QVERIFY_THROWS_EXCEPTION(std::logic_error, insert.run(values));
        // The exception alone does not prove that nothing was written: a refused row must leave
        // the count at 1, a stored one makes it 2.
        sqlite3_stmt* count = nullptr;
        QCOMPARE(sqlite3_prepare_v2(file.handle(), "SELECT count(*) FROM t", -1, &count, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(count), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(count, 0), stored ? 2 : 1);
        sqlite3_finalize(count);
    }
};

QTEST_GUILESS_MAIN(tst_SqliteFile)
#include "tst_sqlite_file.moc"
