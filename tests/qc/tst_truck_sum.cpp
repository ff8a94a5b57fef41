/*
 * Checks how weighed batches are added up into trucks and how a truck gets its moisture and the
 * values derived from it. The helpers build batches with known quantities and counters. Tests of
 * grouping and summing call sumPerTruck, while those that look at moisture or derived columns go
 * through productionTrucks, which also takes the densities. A batch's counter decides whether it
 * closes the load, so the order of the batches matters throughout.
 */
#include "qc/truck_sum.h"

#include "support/optional_to_string.h"

#include <QTest>

using namespace tovrel;
using namespace tovrel::qc;

namespace {

const Densities kDensities{2.60, 2.60, 2.65};

// A weighed batch with every quantity 0 and a meter reading of 45.
BatchRow batch(OptionalNumber bcnt, const QString& time = "08:00:00") {
    // The numbers are padded with spaces so that tests can see them trimmed on the truck.
    BatchRow row;
    row.date = QDate(2024, 3, 5);
    row.time = time;
    row.bno = " 17 ";
    row.cno = " 3021 ";
    row.sno = 2524;
    row.type = "25-24-150";
    // Zeros, not nulls: one null quantity would leave the whole load without that sum, as
    // nullQuantity shows.
    for (auto quantity :
         {&BatchRow::m3, &BatchRow::g1, &BatchRow::g2, &BatchRow::g3, &BatchRow::s1, &BatchRow::s2,
          &BatchRow::s3, &BatchRow::c1, &BatchRow::c2, &BatchRow::c3, &BatchRow::w1, &BatchRow::w2,
          &BatchRow::w3, &BatchRow::ad1, &BatchRow::ad2, &BatchRow::ad3, &BatchRow::ad4})
        row.*quantity = 0.0;
    // The two moistures use different units: ssms1 is in tenths, so 45 means 4.5 %, while sms1 is
    // already in percent.
    row.ssms1 = 45;
    row.sms1 = 4.2;
    row.bp = 1;
    row.bcnt = bcnt;
    return row;
}

// "13 23 33" → counters; "-" is a batch without a counter.
std::vector<BatchRow> batchesCounted(const QString& counters) {
    std::vector<BatchRow> rows;
    // Skipping empty parts makes "" give no batches, rather than one with an unreadable counter.
    const QStringList parts = counters.split(' ', Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        const OptionalNumber bcnt = parts[i] == "-" ? OptionalNumber() : OptionalNumber(parts[i].toDouble());
        // The position becomes the minute, so the third batch is at 08:02:00 and a truck's time
        // tells which batch closed it.
        BatchRow row = batch(bcnt, QString("08:%1:00").arg(i, 2, 10, QChar('0')));
        // With 1.0 in each batch, a truck's m3 equals the number of batches summed into it.
        row.m3 = 1.0;
        rows.push_back(row);
    }
    return rows;
}

} // namespace

class TruckSumTest : public QObject {
    Q_OBJECT

private slots:
    // One load of two batches; the first has no reading, the second's 50 is the truck's.
    void workedExample() {
        // Counter 12 leaves the load open and 22 closes it, so both batches end up on one truck.
        std::vector<BatchRow> batches = {batch(12, "08:00:10"), batch(22, "08:01:40")};
        for (BatchRow& row : batches) {
            row.m3 = 0.5;
            row.s1 = row.s2 = 200;
            row.g1 = row.g2 = 225;
            row.w1 = 40;
            row.c1 = 120;
        }
        // A reading of 0 counts as no reading.
        batches[0].ssms1 = 0;
        batches[0].spare1 = "15";
        batches[1].ssms1 = 50;
        // Differs from the first batch's 17, so the check on bn shows that the last batch's number
        // is taken.
        batches[1].bno = " 18 ";
        batches[1].spare1 = "18";
        batches[1].n28t = 27;

        const std::vector<TruckRow> trucks = productionTrucks(batches, kDensities);
        QCOMPARE(trucks.size(), std::size_t(1));
        const TruckRow& truck = trucks[0];
        QCOMPARE(truck.m3, std::optional(1.0));
        QCOMPARE(truck.s1, std::optional(400.0));
        QCOMPARE(truck.s2, std::optional(400.0));
        QCOMPARE(truck.g1, std::optional(450.0));
        QCOMPARE(truck.g2, std::optional(450.0));
        QCOMPARE(truck.w1, std::optional(80.0));
        QCOMPARE(truck.c1, std::optional(240.0));
        // The last batch's 50 tenths shown as percent.
        QCOMPARE(truck.ssms1, std::optional(5.0));
        // The two sands weigh 800 together and 5 % of that is 40. Added to the 80 of w1 this gives
        // 120, and taken off the sand it gives 760 for s_gol1; 120 over the 240 of c1 gives the 50
        // for s_wc1.
        QCOMPARE(truck.s_w1, std::optional(120.0));
        QCOMPARE(truck.s_gol1, std::optional(760.0));
        QCOMPARE(truck.s_wc1, std::optional(50.0));
        QCOMPARE(truck.s_sa1, std::optional(46.90));

        // The last batch's texts and entered values; no batch or vehicle number of its own.
        QCOMPARE(truck.time, QString("08:01:40"));
        QCOMPARE(truck.bn, QString("18"));
        QCOMPARE(truck.cn, QString("3021"));
        QCOMPARE(truck.spare1, QString("18"));
        QCOMPARE(truck.n28t, std::optional(27.0));
        QCOMPARE(truck.bno, QString());
        QCOMPARE(truck.cno, QString());
        QCOMPARE(truck.bcnt, std::nullopt);
        // Derived columns without quantities behind them come out as 0, not null.
        QCOMPARE(truck.s_gol2, std::optional(0.0));
        QCOMPARE(truck.s_wc3, std::optional(0.0));
    }

    // Which batches close a load, and that the sums start again after each.
    void loads_data() {
        QTest::addColumn<QString>("counters");
        QTest::addColumn<QStringList>("expected"); // last batch time and m3 of each truck

        // In these rows the counters that close a load are the multiples of 11: 0, 11, 22, 33, 44
        // and 110. Others, such as 13, 5 or 101, leave it open.
        QTest::newRow("13 23 33: one truck at the third") << "13 23 33" << QStringList{"08:02:00 3"};
        QTest::newRow("0 closes like 11") << "1 0 5 11" << QStringList{"08:01:00 2", "08:03:00 2"};
        QTest::newRow("single-batch loads")
            << "22 33 44" << QStringList{"08:00:00 1", "08:01:00 1", "08:02:00 1"};
        // The final 1 and 2 never reach a closing counter, so they yield no truck, not even a
        // partial one.
        QTest::newRow("load being weighed is dropped") << "1 11 1 2" << QStringList{"08:01:00 2"};
        QTest::newRow("no load complete") << "1 2 3" << QStringList{};
        QTest::newRow("no batches") << "" << QStringList{};
        // The batch without a counter still belongs to the load, hence 3 and not 2.
        QTest::newRow("no counter closes nothing") << "1 - 11" << QStringList{"08:02:00 3"};
        QTest::newRow("110 closes") << "101 110" << QStringList{"08:01:00 2"};
    }
    void loads() {
        QFETCH(QString, counters);
        QFETCH(QStringList, expected);

        QStringList trucks;
        // m3 can be dereferenced here because batchesCounted sets it in every batch, so the sum is
        // never null.
        for (const TruckRow& truck : sumPerTruck(batchesCounted(counters)))
            trucks.append(truck.time + ' ' + QString::number(*truck.m3));
        QCOMPARE(trucks, expected);
    }

    // A missing quantity in one batch leaves the load without that sum; the next load
    // sums it again.
    void nullQuantity() {
        // Two loads: the first two batches, then the third alone.
        std::vector<BatchRow> batches = batchesCounted("1 11 22");
        for (BatchRow& row : batches)
            row.s2 = 100;
        batches[0].s2.reset();
        const std::vector<TruckRow> trucks = sumPerTruck(batches);
        QCOMPARE(trucks.size(), std::size_t(2));
        // The 100 of the second batch must not pass for the load's sum. The gap stays within s2,
        // so m3 still adds up to 2.
        QCOMPARE(trucks[0].s2, std::nullopt);
        QCOMPARE(trucks[0].m3, std::optional(2.0));
        QCOMPARE(trucks[1].s2, std::optional(100.0));
    }

    // The truck takes the meter reading of its last batch; when that has none, the panel's
    // set moisture of that batch stands in for it (× 10, in the meter's tenths) and the
    // truck says so.
    void lastReadingWins_data() {
        QTest::addColumn<std::optional<double>>("firstReading");
        QTest::addColumn<std::optional<double>>("lastReading");
        QTest::addColumn<std::optional<double>>("lastPanel");
        QTest::addColumn<std::optional<double>>("shown");
        QTest::addColumn<bool>("fromPanel");

        QTest::newRow("later reading over earlier") << std::optional(80.0) << std::optional(50.0)
                                                    << std::optional(4.2) << std::optional(5.0) << false;
        QTest::newRow("reading over an earlier fill") << std::optional(0.0) << std::optional(43.7)
                                                      << std::optional(4.2) << std::optional(4.37) << false;
        // The earlier 80 is not used: the panel's 4.2 of the last batch is.
        QTest::newRow("fill over an earlier reading")
            << std::optional(80.0) << std::optional(0.0) << std::optional(4.2) << std::optional(4.2) << true;
        // A null reading is treated like 0. The panel's 3.75 goes to tenths and back and must come
        // out unchanged.
        QTest::newRow("null reading filled") << std::optional(80.0) << std::optional<double>()
                                             << std::optional(3.75) << std::optional(3.75) << true;
        // With nothing to stand in, the truck is not marked as filled from the panel, and the
        // earlier 80 is still not used.
        QTest::newRow("no reading, no panel value")
            << std::optional(80.0) << std::optional<double>() << std::optional<double>()
            << std::optional<double>() << false;
    }
    void lastReadingWins() {
        QFETCH(std::optional<double>, firstReading);
        QFETCH(std::optional<double>, lastReading);
        QFETCH(std::optional<double>, lastPanel);
        QFETCH(std::optional<double>, shown);
        QFETCH(bool, fromPanel);

        std::vector<BatchRow> batches = {batch(1), batch(11)};
        batches[0].ssms1 = firstReading;
        batches[1].ssms1 = lastReading;
        batches[1].sms1 = lastPanel;
        const std::vector<TruckRow> trucks = productionTrucks(batches, kDensities);
        QCOMPARE(trucks.size(), std::size_t(1));
        QCOMPARE(trucks[0].ssms1, shown);
        // The flag tells Panel from any other origin; it does not say which other one was set.
        QCOMPARE(trucks[0].moistureOrigin == MoistureOrigin::Panel, fromPanel);
    }

    // Without any moisture the truck shows none and 0 in the derived columns.
    void noMoistureAtAll() {
        BatchRow row = batch(11);
        row.ssms1.reset();
        // Clearing sms1 too is what matters, as otherwise the panel's value would stand in for the
        // missing reading.
        row.sms1.reset();
        // Non-zero quantities make sure the zeros expected below come from the missing moisture
        // and not from empty inputs.
        row.s1 = 500;
        row.w1 = 80;
        row.c1 = 300;
        // Counter 11 closes the load with this one batch. at() throws if no truck comes back,
        // where [] would read past the end.
        const TruckRow truck = productionTrucks(std::vector{row}, kDensities).at(0);
        QCOMPARE(truck.ssms1, std::nullopt);
        QCOMPARE(truck.s_gol1, std::optional(0.0));
        QCOMPARE(truck.s_w1, std::optional(0.0));
        QCOMPARE(truck.s_wc1, std::optional(0.0));
        QCOMPARE(truck.s_sa1, std::optional(0.0));
    }
};

QTEST_GUILESS_MAIN(TruckSumTest)
#include "tst_truck_sum.moc"
