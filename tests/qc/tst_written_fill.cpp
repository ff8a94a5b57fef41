#include "qc/written_fill.h"

#include "support/fixed_random.h"
#include "support/optional_to_string.h"

#include <QTest>

using namespace tovrel::qc;
using tovrel::test::FixedRandom;
using Number = tovrel::OptionalNumber;

namespace {

const Densities kDensities{2.60, 2.60, 2.65};

// "vehicle batch stored" per row, stored in tenths; "-" for a null reading.
std::vector<TruckRow> writtenRows(const QStringList& rows) {
    std::vector<TruckRow> out;
    for (const QString& text : rows) {
        const QStringList parts = text.split(' ');
        TruckRow row;
        row.cn = parts[0];
        row.bn = parts[1];
        if (parts[2] != "-") row.ssms1 = parts[2].toDouble();
        out.push_back(row);
    }
    return out;
}

} // namespace

class WrittenFillTest : public QObject {
    Q_OBJECT

private slots:
    void fill_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("draw");
        QTest::addColumn<double>("shown");

        QTest::newRow("reading kept") << QStringList{"A 10 52", "A 11 90"} << 0 << 0.5 << 5.20;
        QTest::newRow("reading of exactly 1 %") << QStringList{"A 10 10", "A 11 90"} << 0 << 0.5 << 1.00;
        // A later load (greater batch number) of the vehicle: M − up to 0.55 %.
        QTest::newRow("later load, draw 0") << QStringList{"A 10 0", "A 11 48"} << 0 << 0.0 << 4.80;
        QTest::newRow("later load, highest draw")
            << QStringList{"A 10 0", "A 11 48"} << 0 << 0.999999 << 4.25;
        QTest::newRow("null reading filled") << QStringList{"A 10 -", "A 11 48"} << 0 << 0.0 << 4.80;
        QTest::newRow("highest neighbour wins")
            << QStringList{"A 10 0", "A 11 40", "A 12 48"} << 0 << 0.0 << 4.80;
        // An earlier load: M + up to 0.38 %.
        QTest::newRow("earlier load at the end of the list")
            << QStringList{"A 08 45", "A 09 40", "A 10 0"} << 2 << 0.5 << 4.69;
        QTest::newRow("no neighbour value") << QStringList{"A 10 0", "A 11 -"} << 0 << 0.5 << 0.19;
        QTest::newRow("only row") << QStringList{"A 10 -"} << 0 << 0.999999 << 0.38;
        QTest::newRow("other vehicles do not count")
            << QStringList{"B 09 45", "A 10 0", "B 11 48"} << 1 << 0.5 << 0.19;
        QTest::newRow("three rows away does not count")
            << QStringList{"A 10 0", "B 11 45", "B 12 45", "A 13 48"} << 0 << 0.5 << 0.19;
        QTest::newRow("two rows away counts")
            << QStringList{"A 07 45", "B 08 45", "A 09 0"} << 2 << 0.0 << 4.50;
        // Its own low reading is the only value: 0.5 % plus up to 0.38 %.
        QTest::newRow("own low reading") << QStringList{"A 10 5", "A 11 -"} << 0 << 0.5 << 0.69;
        // A row filled before serves its successors in percent.
        // Row 2 is filled to 4.6 + 0.19 = 4.79 from row 1; row 3 then takes it: 4.98.
        QTest::newRow("earlier fill feeds the next")
            << QStringList{"A 10 0", "A 11 46", "A 12 0", "A 13 -", "A 14 -"} << 3 << 0.5 << 4.98;
        // Across a day boundary row order and batch order disagree; values still compare in
        // percent: an earlier row of 5.0 % with a greater batch number gives 5.0 − up to 0.55.
        QTest::newRow("earlier row, greater batch number")
            << QStringList{"A 95 50", "A 03 0"} << 1 << 0.0 << 5.00;
        QTest::newRow("later row, smaller batch number")
            << QStringList{"A 90 0", "A 01 48"} << 0 << 0.5 << 4.99;
        QTest::newRow("batch numbers compare as text") << QStringList{"A 9 0", "A 10 48"} << 0 << 0.5 << 4.99;
    }
    void fill() {
        QFETCH(QStringList, rows);
        QFETCH(int, row);
        QFETCH(double, draw);
        QFETCH(double, shown);

        FixedRandom random{draw};
        const std::vector<TruckRow> filled = fillWritten(writtenRows(rows), kDensities, random);
        QCOMPARE(filled.size(), std::size_t(rows.size()));
        QCOMPARE(filled[std::size_t(row)].ssms1, Number(shown));
    }

    // Every row gets the derived values of its percent moisture.
    void derivedPerRow() {
        std::vector<TruckRow> rows = writtenRows({"A 10 50", "A 11 0"});
        for (TruckRow& row : rows) {
            row.s1 = row.s2 = 400;
            row.g1 = row.g2 = 450;
            row.g3 = row.s3 = row.w2 = row.w3 = row.c2 = row.c3 = 0.0;
            row.w1 = 80;
            row.c1 = 240;
        }
        FixedRandom random{0.0};
        const std::vector<TruckRow> filled = fillWritten(rows, kDensities, random);
        QCOMPARE(filled[0].s_sa1, Number(46.90));
        QCOMPARE(filled[0].s_w1, Number(120.0));
        // The second row: 5.0 from the earlier load plus 0.
        QCOMPARE(filled[1].ssms1, Number(5.0));
        QCOMPARE(filled[1].s_gol1, Number(760.0));
    }

    // A row is handed on once the two after it are known; the rest at the end, in order.
    void streams() {
        QStringList handed;
        FixedRandom random{0.0};
        WrittenFill fill(kDensities, random, [&handed](const TruckRow& row) { handed.append(row.bn); });
        QList<int> countAfterAdd;
        for (const TruckRow& row :
             writtenRows({"A 1 50", "A 2 50", "A 3 50", "A 4 50", "A 5 50", "A 6 50"})) {
            fill.add(row);
            countAfterAdd.append(int(handed.size()));
        }
        QCOMPARE(countAfterAdd, (QList<int>{0, 0, 1, 2, 3, 4}));
        fill.finish();
        QCOMPARE(handed, (QStringList{"1", "2", "3", "4", "5", "6"}));
    }

    // Far into a list, after the window has moved on, a row still sees rows n−2 … n+2.
    void farIntoTheList() {
        QStringList text;
        for (int i = 0; i < 40; ++i)
            text.append(
                QString("%1 %2 %3").arg(i % 3 ? "A" : "B").arg(i, 2, 10, QChar('0')).arg(i % 4 ? 0 : 40 + i));
        FixedRandom random{0.5};
        const std::vector<TruckRow> filled = fillWritten(writtenRows(text), kDensities, random);
        // Row 29 (A, stored 0): of rows 27 … 31 the vehicle's are 28 (stored 68), 29 and
        // 31 (0); row 28 came before: 6.8 + 0.19.
        QCOMPARE(filled[29].ssms1, Number(6.99));
        // Row 32 (A, stored 72) keeps its reading.
        QCOMPARE(filled[32].ssms1, Number(7.2));
    }
};

QTEST_GUILESS_MAIN(WrittenFillTest)
#include "tst_written_fill.moc"
