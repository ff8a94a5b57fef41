#include "platform/db/row_reader.h"
#include "platform/db/statement.h"
#include "platform/db/text_pool.h"
#include "support/test_databases.h"

#include <QtTest>

using namespace tovrel;
using namespace tovrel::db;

class tst_TextPool : public QObject {
    Q_OBJECT

private slots:
    // Pooled reading gives exactly the texts plain reading gives (NULL and empty kept
    // apart, multi-byte texts whole), and equal texts of any row or column come out as
    // one shared string that outlives the pool; texts that only share a beginning do not.
    void pooledTextsAreSharedAndUnchanged_data() { test::addBackendRows(); }
    void pooledTextsAreSharedAndUnchanged() {
        TOVREL_TEST_DATABASE(database);
        const Connection c = database.connection();
        execute(c, QStringLiteral("CREATE TABLE texts (id integer, a TEXT, b TEXT)"));
        const QString insert = QStringLiteral("INSERT INTO texts (id, a, b) VALUES (?, ?, ?)");
        const QString mix = QStringLiteral("25-24-150 보통");
        execute(c, insert, {1, mix, mix});
        execute(c, insert, {2, QStringLiteral("12"), QStringLiteral("12 ")});
        execute(c, insert, {3, QStringLiteral("1"), QVariant()});
        execute(c, insert, {4, QStringLiteral(""), QStringLiteral("12")});

        std::vector<QString> pooled; // a, b of each row
        {
            TextPool pool;
            RowReader reader(c, QStringLiteral("SELECT a, b FROM texts ORDER BY id"));
            while (reader.next()) {
                for (int column = 0; column < 2; ++column) {
                    const QString plain = reader.text(column);
                    pooled.push_back(reader.text(column, pool));
                    QCOMPARE(pooled.back(), plain);
                    QCOMPARE(pooled.back().isNull(), plain.isNull());
                }
            }
            QVERIFY(reader.ok());
            QCOMPARE(pooled.size(), 8u);
        }
        const auto shared = [&](std::size_t x, std::size_t y) {
            return pooled[x].constData() == pooled[y].constData();
        };
        QCOMPARE(pooled[0], mix);
        QVERIFY(shared(0, 1));  // the mix name in both columns
        QVERIFY(shared(2, 7));  // "12" in row 2 and row 4
        QVERIFY(!shared(2, 3)); // "12" and "12 "
        QVERIFY(!shared(2, 4)); // "12" and "1"
        QVERIFY(pooled[5].isNull());
        QCOMPARE(pooled[3], QStringLiteral("12 "));
    }

    // A string handed in is kept as the pool's string, and later equal texts, read as
    // bytes or as strings, share it.
    void bytesAndStringsShareOneEntry() {
        TextPool pool;
        const QString first = pool.text(QStringLiteral("08:15:30"));
        QCOMPARE(pool.text(QByteArrayView("08:15:30")).constData(), first.constData());
        QCOMPARE(pool.text(QString::fromLatin1("08:15:30")).constData(), first.constData());
        QCOMPARE(pool.size(), 1);
        QVERIFY(pool.text(QString()).isNull());
        QVERIFY(pool.text(QByteArrayView()).isNull());
        QVERIFY(!pool.text(QByteArrayView("", 0)).isNull());
    }
};

QTEST_GUILESS_MAIN(tst_TextPool)
#include "tst_text_pool.moc"
