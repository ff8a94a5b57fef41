#include "panel/load_summary.h"

#include <QTest>

using namespace tovrel;
using namespace tovrel::panel;
using M = BatchRecordMaterial;

namespace {

// A weighed batch of the day with its set record joined: `set` and `weighed` give the
// quantities of the materials named, all others 0.
struct Batch {
    double bcnt;
    std::vector<std::pair<M, double>> set;
    std::vector<std::pair<M, double>> weighed;
};

DayRow batchRow(const Batch& b, int index) {
    DayRow row;
    row.date = QDate(2024, 3, 5);
    row.time = QStringLiteral("08:%1:00").arg(index, 2, 10, QChar('0'));
    row.bno = QString::number(index + 1);
    row.cno = QStringLiteral("3021");
    row.sno = 2524;
    row.m3 = 2.0;
    row.smg1 = 1.5;
    row.bcnt = b.bcnt;
    row.g5 = 0.0;
    for (M m : allMaterials()) {
        row.amounts[m] = 0.0;
        row.setAmounts[m] = 0.0;
    }
    for (auto [m, kg] : b.set)
        row.setAmounts[m] = kg;
    for (auto [m, kg] : b.weighed)
        row.amounts[m] = kg;
    return row;
}

std::vector<DayRow> day(const std::vector<Batch>& batches) {
    std::vector<DayRow> rows;
    for (std::size_t i = 0; i < batches.size(); ++i)
        rows.push_back(batchRow(batches[i], static_cast<int>(i)));
    return rows;
}

// The row kinds in order: "B" batch, "1" "2" "3" summary rows.
QString kinds(const std::vector<DayRow>& rows) {
    QString out;
    for (const DayRow& row : rows)
        out += row.isBatch() ? u'B' : QChar(u'0' + static_cast<int>(row.kind()));
    return out;
}

const DayRow& errorRowOf(const std::vector<DayRow>& rows) {
    for (const DayRow& row : rows)
        if (row.isError()) return row;
    qFatal("no error row");
}

} // namespace

class LoadSummaryTest : public QObject {
    Q_OBJECT

private slots:
    // Loads end before a counter of 1 and at the end: a load of two, a load of one, and the
    // day's last load of three, each followed by set sums, weighed sums and errors.
    void loadsEndBeforeFirstBatchAndAtTheEnd() {
        const std::vector<DayRow> rows = withLoadSummaries(day({{1, {{M::G1, 100}}, {{M::G1, 101}}},
                                                                {22, {{M::G1, 100}}, {{M::G1, 102}}},
                                                                {1, {{M::G1, 50}}, {{M::G1, 49}}},
                                                                {1, {{M::G1, 10}}, {{M::G1, 10}}},
                                                                {23, {{M::G1, 10}}, {{M::G1, 10}}},
                                                                {33, {{M::G1, 10}}, {{M::G1, 13}}}}));
        QCOMPARE(kinds(rows), QStringLiteral("BB123B123BBB123"));

        // The first load's rows: sums of both batches, the error 1.5 %.
        QCOMPARE(rows[2].amounts.kg(M::G1), 200.0);
        QCOMPARE(rows[3].amounts.kg(M::G1), 203.0);
        QCOMPARE(rows[4].amounts.kg(M::G1), 1.5);
        QCOMPARE(rows[4].sl, OptionalNumber(1.0));
        QVERIFY(!rows[2].sl && !rows[3].sl);
        // The one-batch load: −2.0 %. The day's last load: 30 set, 33 weighed, +10 %.
        QCOMPARE(rows[8].amounts.kg(M::G1), -2.0);
        QCOMPARE(rows[14].amounts.kg(M::G1), 10.0);

        // A summary row takes date, time, sno and counter of the load's last batch, zeros the
        // values the screens show, and leaves the texts and the rest empty.
        const DayRow& sum = rows[2];
        QCOMPARE(sum.time, QStringLiteral("08:01:00"));
        QCOMPARE(sum.date, QDate(2024, 3, 5));
        QCOMPARE(sum.sno, OptionalNumber(2524));
        QCOMPARE(sum.batch, OptionalNumber(22));
        QVERIFY(sum.bno.isEmpty() && sum.cno.isEmpty());
        QCOMPARE(sum.m3, OptionalNumber(0.0));
        QCOMPARE(sum.smg1, OptionalNumber(0.0));
        QVERIFY(!sum.ssms1 && !sum.bp && sum.type.isEmpty());
        // G3 is not summed: 0 on every summary row whatever the batches held.
        QCOMPARE(sum.amounts[M::G3], OptionalNumber(0.0));
    }

    // Water: set W1 200 + W2 100; the error of both together stands in W1, W2 and W3 are 0.
    void waterErrorsAndTheirBand_data() {
        QTest::addColumn<double>("weighedW1");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("outside");
        QTest::newRow("+1.0 inside") << 203.0 << 1.0 << false;
        QTest::newRow("+1.7 outside") << 205.0 << 1.7 << true;
        QTest::newRow("-2.0 inside, limit included") << 194.0 << -2.0 << false;
        QTest::newRow("-2.3 outside") << 193.0 << -2.3 << true;
    }
    void waterErrorsAndTheirBand() {
        QFETCH(double, weighedW1);
        const std::vector<DayRow> rows =
            withLoadSummaries(day({{1,
                                    {{M::W1, 200}, {M::W2, 100}, {M::W3, 40}},
                                    {{M::W1, weighedW1}, {M::W2, 100}, {M::W3, 80}}}}));
        const DayRow& error = errorRowOf(rows);
        QTEST(error.amounts.kg(M::W1), "expected");
        QCOMPARE(error.amounts.kg(M::W2), 0.0);
        QCOMPARE(error.amounts.kg(M::W3), 0.0);
        QTEST(outsideBand(M::W1, error.amounts.kg(M::W1)), "outside");
    }

    // The bands' limits belong to the band; a tenth beyond is outside.
    void bandLimits_data() {
        QTest::addColumn<int>("material");
        QTest::addColumn<double>("error");
        QTest::addColumn<bool>("outside");
        const auto row = [](const char* name, M m, double error, bool outside) {
            QTest::newRow(name) << static_cast<int>(m) << error << outside;
        };
        row("C1 -1.0", M::C1, -1.0, false);
        row("C1 -1.1", M::C1, -1.1, true);
        row("C1 +2.0", M::C1, 2.0, false);
        row("C2 +2.0", M::C2, 2.0, false);
        row("C2 +2.1", M::C2, 2.1, true);
        row("C4 -2.1", M::C4, -2.1, true);
        row("G1 +3.0", M::G1, 3.0, false);
        row("S3 -3.1", M::S3, -3.1, true);
        row("W1 +1.1", M::W1, 1.1, true);
        row("AD1 -3.0", M::AD1, -3.0, false);
        row("AD1 +3.1", M::AD1, 3.1, true);
        row("S4 has no band", M::S4, 50.0, false);
    }
    void bandLimits() {
        QFETCH(int, material);
        QFETCH(double, error);
        QTEST(outsideBand(static_cast<M>(material), error), "outside");
    }

    // Cement from the sums, rounded to one decimal, halves away from zero.
    void cementErrorsRounded() {
        // C1: 1000 set, 989 weighed → −1.1; C2: 400 → 408.4 is +2.1; C3: 200 → 199.9 is −0.05 → −0.1.
        const std::vector<DayRow> rows = withLoadSummaries(day(
            {{1, {{M::C1, 600}, {M::C2, 200}, {M::C3, 100}}, {{M::C1, 594}, {M::C2, 204.2}, {M::C3, 99.95}}},
             {22,
              {{M::C1, 400}, {M::C2, 200}, {M::C3, 100}},
              {{M::C1, 395}, {M::C2, 204.2}, {M::C3, 99.95}}}}));
        const DayRow& error = errorRowOf(rows);
        QCOMPARE(error.amounts.kg(M::C1), -1.1);
        QCOMPARE(error.amounts.kg(M::C2), 2.1);
        QCOMPARE(error.amounts.kg(M::C3), -0.1);
    }

    // The admixtures are judged together: AD1 over AD2 gives a total inside the band although
    // each alone is 5 % off; the error stands in AD1, AD2 to AD7 are 0.
    void admixturesJudgedOnTheirTotal() {
        const std::vector<DayRow> rows =
            withLoadSummaries(day({{1,
                                    {{M::AD1, 2.0}, {M::AD2, 2.0}, {M::AD7, 1.0}},
                                    {{M::AD1, 2.1}, {M::AD2, 1.9}, {M::AD7, 1.02}}}}));
        const DayRow& error = errorRowOf(rows);
        QCOMPARE(error.amounts.kg(M::AD1), 0.4);
        for (M m : {M::AD2, M::AD3, M::AD7})
            QCOMPARE(error.amounts.kg(m), 0.0);
        QCOMPARE(rows[1].amounts.kg(M::AD7), 1.0); // the set sums keep every admixture
        QCOMPARE(rows[2].amounts.kg(M::AD7), 1.02);
    }

    // A set sum of 0 gives an error of 0, whatever was weighed.
    void zeroSetSumGivesZero() {
        const std::vector<DayRow> rows = withLoadSummaries(day({{1, {}, {{M::G1, 500}, {M::W1, 90}}}}));
        const DayRow& error = errorRowOf(rows);
        QCOMPARE(error.amounts.kg(M::G1), 0.0);
        QCOMPARE(error.amounts.kg(M::W1), 0.0);
        QCOMPARE(error.amounts.kg(M::AD1), 0.0);
    }

    // A batch without its set record counts as 0 set; the load's summary rows say so.
    void missingSetRecordCountsZeroAndIsMarked() {
        std::vector<DayRow> batches = day({{1, {{M::G1, 100}}, {{M::G1, 100}}}, {22, {}, {{M::G1, 100}}}});
        for (M m : allMaterials())
            batches[1].setAmounts[m] = std::nullopt;
        batches[1].setMissing = true;
        const std::vector<DayRow> rows = withLoadSummaries(batches);
        QCOMPARE(rows[2].amounts.kg(M::G1), 100.0);
        QCOMPARE(errorRowOf(rows).amounts.kg(M::G1), 100.0);
        QVERIFY(!rows[0].setMissing);
        QVERIFY(rows[2].setMissing && rows[3].setMissing && rows[4].setMissing);
    }

    void emptyDayHasNoRows() { QVERIFY(withLoadSummaries({}).empty()); }

    // Taking the rows over gives the copy's result, on a day of one-batch loads whose summary
    // rows outgrow the room set aside at the start (the decoration still reads the right
    // last batch once the rows have moved).
    void takenRowsGiveTheCopysResult() {
        std::vector<Batch> batches;
        for (int i = 0; i < 40; ++i)
            batches.push_back({1, {{M::G1, 100.0 + i}}, {{M::G1, 101.0 + i}}});
        std::vector<DayRow> rows = day(batches);
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i].cno = QStringLiteral("T%1").arg(i);
        const LoadSummaryRules rules{
            endsBeforeFirstBatch, panelStatusMaterials(),
            [](const DayRow& last, DayRow& summary) { summary.cust_name = last.cno; }};
        const std::vector<DayRow> copied = withLoadSummaries(rows, rules);
        const std::vector<DayRow> taken = takeWithLoadSummaries(std::move(rows), rules);
        QCOMPARE(kinds(taken), kinds(copied));
        QCOMPARE(taken.size(), std::size_t(160));
        for (std::size_t i = 0; i < taken.size(); ++i) {
            QCOMPARE(taken[i].cno, copied[i].cno);
            QCOMPARE(taken[i].cust_name, copied[i].cust_name);
            QCOMPARE(taken[i].amounts.values, copied[i].amounts.values);
        }
        QCOMPARE(taken[159].cust_name, QStringLiteral("T39"));
        QCOMPARE(taken[159].amounts.kg(M::G1), 0.7); // (140 − 139) ÷ 139
    }

    // The panel numbers a one-batch load 11: it closes its load on the screen's boundary, while
    // the bare counter-1 rule would run it into the load before.
    void oneBatchLoadNumbered11() {
        const std::vector<DayRow> rows =
            day({{1, {}, {}}, {22, {}, {}}, {11, {}, {}}, {1, {}, {}}, {23, {}, {}}});
        QCOMPARE(kinds(withLoadSummaries(rows)), QStringLiteral("BB123B123BB123"));
        QCOMPARE(kinds(withLoadSummaries(rows, {endsBeforeFirstBatch})), QStringLiteral("BBB123BB123"));
    }

    // Other boundaries and materials, as the collectors and the panel-server import use them.
    void boundariesAndMaterialsAreParameters() {
        // Multiple of 11: the load ends at 33; 13 and 23 after it get no summary rows.
        const std::vector<DayRow> byCounter =
            day({{1, {}, {}}, {23, {}, {}}, {33, {}, {}}, {13, {}, {}}, {23, {}, {}}});
        QCOMPARE(kinds(withLoadSummaries(byCounter, {endsOnMultipleOf11})), QStringLiteral("BBB123BB"));

        // Truck change, with G4 summed: two trucks, the second's load at the end of the day.
        std::vector<DayRow> byTruck = day({{1, {{M::G4, 10}}, {{M::G4, 11}}},
                                           {2, {{M::G4, 10}}, {{M::G4, 11}}},
                                           {3, {{M::G4, 10}}, {{M::G4, 12}}}});
        byTruck[2].cno = QStringLiteral("3022 ");
        std::vector<BatchRecordMaterial> withG4(panelStatusMaterials().begin(), panelStatusMaterials().end());
        withG4.push_back(M::G4);
        LoadSummaryRules rules{endsOnTruckChange, withG4,
                               [](const DayRow& last, DayRow& summary) { summary.cust_name = last.cno; }};
        const std::vector<DayRow> rows = withLoadSummaries(byTruck, rules);
        QCOMPARE(kinds(rows), QStringLiteral("BB123B123"));
        QCOMPARE(rows[2].amounts.kg(M::G4), 20.0);
        QCOMPARE(rows[4].amounts.kg(M::G4), 10.0);
        QCOMPARE(rows[8].amounts.kg(M::G4), 20.0);
        QCOMPARE(rows[8].cust_name, QStringLiteral("3022 "));
    }

    // The left join: ordered by time then bno, set quantities from the matching record,
    // empty C4 as 0, a weighed record without a set record kept and marked.
    void joinOfWeighedAndSetRecords() {
        const auto record = [](const char* time, const char* bno, double g1, OptionalNumber c4) {
            DayRow row;
            row.time = QString::fromLatin1(time);
            row.bno = QString::fromLatin1(bno);
            row.amounts[M::G1] = g1;
            row.amounts[M::C4] = c4;
            row.bcnt = 1;
            row.saho = QStringLiteral("대한건설");
            row.bp = 2;
            return row;
        };
        std::vector<DayRow> weighed = {record("08:10:00", "3", 301, std::nullopt),
                                       record("08:00:00", "2", 201, 5), record("08:00:00", "1", 101, 5)};
        const std::vector<DayRow> set = {record("08:00:00", "1", 100, std::nullopt),
                                         record("08:00:00", "2", 200, 4), record("08:10:00", "9", 900, 4)};
        const std::vector<DayRow> joined = joinSetRecords(weighed, set);
        QCOMPARE(joined.size(), std::size_t(3));
        QCOMPARE(joined[0].bno, QStringLiteral("1"));
        QCOMPARE(joined[0].setAmounts[M::G1], OptionalNumber(100));
        QCOMPARE(joined[0].setAmounts[M::C4], OptionalNumber(0.0));
        QCOMPARE(joined[1].setAmounts[M::G1], OptionalNumber(200));
        QCOMPARE(joined[2].bno, QStringLiteral("3"));
        QVERIFY(joined[2].setMissing && !joined[0].setMissing);
        QCOMPARE(joined[2].setAmounts[M::G1], OptionalNumber());
        QCOMPARE(joined[2].amounts[M::C4], OptionalNumber(0.0));
        QCOMPARE(joined[2].cust_name, QStringLiteral("대한건설"));
        QCOMPARE(joined[2].hogi, OptionalNumber(2));
        QCOMPARE(joined[2].batch, OptionalNumber(1));

        // A batch recorded twice as set joins once per set record, each row whole.
        const std::vector<DayRow> setTwice = {record("08:00:00", "1", 100, 4),
                                              record("08:00:00", "1", 99, 4)};
        const std::vector<DayRow> twice = joinSetRecords({record("08:00:00", "1", 101, 5)}, setTwice);
        QCOMPARE(twice.size(), std::size_t(2));
        for (const DayRow& row : twice) {
            QCOMPARE(row.amounts[M::G1], OptionalNumber(101));
            QCOMPARE(row.cust_name, QStringLiteral("대한건설"));
        }
        QCOMPARE(twice[0].setAmounts[M::G1], OptionalNumber(100));
        QCOMPARE(twice[1].setAmounts[M::G1], OptionalNumber(99));

        // C4 kept empty where the caller's table keeps it so.
        const std::vector<DayRow> raw = joinSetRecords(weighed, set, {false, false});
        QCOMPARE(raw[0].setAmounts[M::C4], OptionalNumber());
        QCOMPARE(raw[2].amounts[M::C4], OptionalNumber());
    }
};

QTEST_GUILESS_MAIN(LoadSummaryTest)
#include "tst_load_summary.moc"
