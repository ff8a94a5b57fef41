#include "panel/day_records.h"
#include "panel/load_summary.h"
#include "panel/panel_pages.h"
#include "support/qc_test_plant.h"

#include <QTest>

using namespace tovrel;
using namespace tovrel::panel;
using M = BatchRecordMaterial;

class DayRecordsTest : public QObject {
    Q_OBJECT

private slots:
    // The day's joined table read from each back end, then summed and judged: the test day
    // of unit 1 with one set quantity changed and one set record gone.
    void joinedDayOnEachBackEnd_data() { test::addBackendRows(); }
    void joinedDayOnEachBackEnd() {
        TOVREL_QC_TEST_PLANT(plant);
        plant.run(plant.qc(), "UPDATE ds1000000 SET g1 = 490 WHERE bno = '0003' AND gubun = 0");
        plant.run(plant.qc(), "DELETE FROM ds1000000 WHERE bno = '0007' AND gubun = 0");

        const JoinedDay day = readJoinedDay(plant.qc(), "ds1000000", test::QcTestPlant::kDay, 1);
        QVERIFY2(day.ok(), qPrintable(day.error ? day.error->summary() : QString()));
        QStringList order;
        for (const DayRow& row : day.rows)
            order << row.bno.trimmed();
        QCOMPARE(order, (QStringList{"0001", "0002", "0003", "0004", "0005", "0006", "0007"}));
        const DayRow& third = day.rows[2];
        QCOMPARE(third.date, test::QcTestPlant::kDay);
        QCOMPARE(third.time, QStringLiteral("08:20:00"));
        QCOMPARE(third.type, QStringLiteral("보통,\"특\""));
        QCOMPARE(third.amounts[M::G1], OptionalNumber(500));
        QCOMPARE(third.setAmounts[M::G1], OptionalNumber(490));
        QCOMPARE(third.amounts[M::AD1], OptionalNumber(2.5));
        QCOMPARE(third.amounts[M::C4], OptionalNumber(0.0)); // empty, taken as 0
        QCOMPARE(third.bcnt, OptionalNumber(13));
        QCOMPARE(third.batch, OptionalNumber(13));
        QCOMPARE(third.hogi, OptionalNumber(1));
        QVERIFY(!third.setMissing);
        QVERIFY(day.rows[6].setMissing);
        QCOMPARE(day.rows[6].setAmounts[M::G1], OptionalNumber());

        // Loads end at 22, 33 and 44, and at the end of the day: G1 of the truck-7 load is
        // 1500 weighed over 1490 set, +0.7 %; the last load, without a set record, is all 0.
        const std::vector<DayRow> rows = withLoadSummaries(day.rows);
        QCOMPARE(rows.size(), std::size_t(7 + 4 * 3));
        QCOMPARE(rows[8].amounts.kg(M::G1), 1490.0);
        QCOMPARE(rows[9].amounts.kg(M::G1), 1500.0);
        QCOMPARE(rows[10].amounts.kg(M::G1), 0.7);
        QCOMPARE(rows[18].amounts.kg(M::G1), 0.0);
        QVERIFY(rows[18].setMissing);
        const ErrorTables tables = page2Tables(rows);
        QCOMPARE(tables.cnt_bat, 4);
        QCOMPARE(tables.ocha_cnt, 0);
        QCOMPARE(tables.tot_m3, 0.5 + 0.5 + 3 * 1.0 + 0.5 + 0.5);
    }

    // A read that fails says which one.
    void failedReadIsReported_data() { test::addBackendRows(); }
    void failedReadIsReported() {
        TOVREL_QC_TEST_PLANT(plant);
        const JoinedDay day = readJoinedDay(plant.qc(), "no_such_table", test::QcTestPlant::kDay, 1);
        QCOMPARE(day.failed, JoinedDay::Failed::Weighed);
        QVERIFY(day.error.has_value());
        QVERIFY(day.rows.empty());
    }
};

QTEST_GUILESS_MAIN(DayRecordsTest)
#include "tst_day_records.moc"
