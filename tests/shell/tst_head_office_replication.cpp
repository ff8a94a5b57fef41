// What the head office link writes into statements that take no parameters: plant codes,
// connection values and the password verifier. The link itself is tested on real clusters
// (tests/headoffice).
#include "shell/head_office_replication.h"

#include <QtTest>

using namespace tovrel;

class HeadOfficeReplicationTest : public QObject {
    Q_OBJECT

private slots:
    void plantCodes_data() {
        QTest::addColumn<QString>("corporation");
        QTest::addColumn<QString>("plant");
        QTest::addColumn<bool>("usable");
        QTest::newRow("digits") << "159"
                                << "001" << true;
        QTest::newRow("letters") << "K15"
                                 << "P2" << true;
        QTest::newRow("empty plant") << "159"
                                     << "" << false;
        QTest::newRow("quote") << "159"
                               << "001' OR '1'='1" << false;
        QTest::newRow("blank") << "159 "
                               << "001" << false;
        QTest::newRow("eleven") << "12345678901"
                                << "001" << false;
        QTest::newRow("path") << "159"
                              << "../x" << false;
    }
    void plantCodes() {
        QFETCH(QString, corporation);
        QFETCH(QString, plant);
        QFETCH(bool, usable);
        QCOMPARE(plantCodesError({corporation, plant}).isEmpty(), usable);
    }

    // A value with a quote and a backslash stays one value of the connection string, and the
    // connection string one SQL string constant.
    void subscriptionQuotesEveryValue() {
        const PlantConnection plant{"plant-b", 5433, "qc db", "tovrel_replication", R"(/srv/o'k\x/.pgpass)"};
        QCOMPARE(
            subscriptionConnectionString(plant),
            QString(R"(host='plant-b' port=5433 dbname='qc db' user='tovrel_replication' connect_timeout=10 )"
                    R"(passfile='/srv/o\'k\\x/.pgpass')"));
        QCOMPARE(
            subscribeStatements({"159", "002"}, plant, false).value(0),
            QString(R"(CREATE SUBSCRIPTION "tovrel_from_159_002" CONNECTION 'host=''plant-b'' port=5433 )"
                    R"(dbname=''qc db'' user=''tovrel_replication'' connect_timeout=10 )"
                    R"(passfile=''/srv/o\''k\\x/.pgpass''' PUBLICATION "tovrel_plant_159_002")"));
    }

    // A plant's database made before a table existed publishes what it has; run again with
    // the table, the publication is set to the full list.
    void publicationHoldsTheTablesThatExist() {
        PlantReplicationState state{"tovrel_qc", {"ds1000000", "headers"}, false, true};
        QStringList statements = publishStatements({"159", "002"}, state);
        QCOMPARE(statements.last(),
                 QString(R"(CREATE PUBLICATION "tovrel_plant_159_002" FOR TABLE "ds1000000" WHERE )"
                         R"(("법인코드" = '159' AND "공장코드" = '002'), "headers" )"
                         "WITH (publish = 'insert, update, delete')"));
        QVERIFY(!statements.join(u'\n').contains("CREATE ROLE"));
        QVERIFY(!statements.join(u'\n').contains("PASSWORD"));
        state.publicationExists = true;
        state.tables << "etc2";
        statements = publishStatements({"159", "002"}, state);
        QVERIFY(statements.last().startsWith(
            R"(ALTER PUBLICATION "tovrel_plant_159_002" SET TABLE "ds1000000")"));
        QVERIFY(statements.last().endsWith(R"("etc2" WHERE ("법인코드" = '159' AND "공장코드" = '002'))"));
        QVERIFY(statements.contains(R"(GRANT SELECT ON TABLE "etc2" TO "tovrel_replication")"));
    }

    // Worked out with Python's hashlib and hmac, an implementation of its own.
    void scramVerifier() {
        QCOMPARE(
            scramSha256Verifier("pencil", "0123456789abcdef"),
            QStringLiteral(
                "SCRAM-SHA-256$4096:MDEyMzQ1Njc4OWFiY2RlZg==$nQpbZ77WudtqufPwikHXGRt6g2QJ4zns8bZLw273DRM="
                ":jn2amWP1q1h+jgjy0YTO14S6/F02SV7taipOeB7ef20="));
    }
};

QTEST_GUILESS_MAIN(HeadOfficeReplicationTest)
#include "tst_head_office_replication.moc"
