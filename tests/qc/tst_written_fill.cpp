#include "qc/written_fill.h"

#include "support/optional_to_string.h"

#include <QTest>

using namespace tovrel::qc;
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
    // A missing or low stored value (below 1 %) takes the highest value of the same
    // vehicle's rows n−2 … n+2, nothing drawn at random, and is marked as estimated.
    void fill_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("shown");
        QTest::addColumn<bool>("estimated");

        QTest::newRow("reading kept") << QStringList{"A 10 52", "A 11 90"} << 0 << 5.20 << false;
        QTest::newRow("reading of exactly 1 %") << QStringList{"A 10 10", "A 11 90"} << 0 << 1.00 << false;
        QTest::newRow("later load") << QStringList{"A 10 0", "A 11 48"} << 0 << 4.80 << true;
        QTest::newRow("null reading filled") << QStringList{"A 10 -", "A 11 48"} << 0 << 4.80 << true;
        QTest::newRow("highest neighbour wins")
            << QStringList{"A 10 0", "A 11 40", "A 12 48"} << 0 << 4.80 << true;
        QTest::newRow("earlier load at the end of the list")
            << QStringList{"A 08 45", "A 09 40", "A 10 0"} << 2 << 4.50 << true;
        QTest::newRow("no neighbour value") << QStringList{"A 10 0", "A 11 -"} << 0 << 0.0 << true;
        QTest::newRow("only row") << QStringList{"A 10 -"} << 0 << 0.0 << true;
        QTest::newRow("other vehicles do not count")
            << QStringList{"B 09 45", "A 10 0", "B 11 48"} << 1 << 0.0 << true;
        QTest::newRow("three rows away does not count")
            << QStringList{"A 10 0", "B 11 45", "B 12 45", "A 13 48"} << 0 << 0.0 << true;
        QTest::newRow("two rows away counts")
            << QStringList{"A 07 45", "B 08 45", "A 09 0"} << 2 << 4.50 << true;
        QTest::newRow("own low reading") << QStringList{"A 10 5", "A 11 -"} << 0 << 0.5 << true;
        // A row filled before serves its successors in percent: row 2 takes 4.6 from row 1,
        // row 3 then 4.6 from row 2, three rows after the reading.
        QTest::newRow("earlier fill feeds the next")
            << QStringList{"A 10 0", "A 11 46", "A 12 0", "A 13 -", "A 14 -"} << 3 << 4.60 << true;
    }
    void fill() {
        QFETCH(QStringList, rows);
        QFETCH(int, row);
        QFETCH(double, shown);
        QFETCH(bool, estimated);

        const std::vector<TruckRow> filled = fillWritten(writtenRows(rows), kDensities);
        QCOMPARE(filled.size(), std::size_t(rows.size()));
        QCOMPARE(filled[std::size_t(row)].ssms1, Number(shown));
        QCOMPARE(filled[std::size_t(row)].moistureOrigin == MoistureOrigin::Neighbours, estimated);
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
        const std::vector<TruckRow> filled = fillWritten(rows, kDensities);
        QCOMPARE(filled[0].s_sa1, Number(46.90));
        QCOMPARE(filled[0].s_w1, Number(120.0));
        // The second row: 5.0 from the earlier load.
        QCOMPARE(filled[1].ssms1, Number(5.0));
        QCOMPARE(filled[1].s_gol1, Number(760.0));
    }

    // A row is handed on once the two after it are known; the rest at the end, in order.
    void streams() {
        QStringList handed;
        WrittenFill fill(kDensities, [&handed](const TruckRow& row) { handed.append(row.bn); });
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
        const std::vector<TruckRow> filled = fillWritten(writtenRows(text), kDensities);
        // Row 29 (A, stored 0): of rows 27 … 31 the vehicle's are 28 (stored 68), 29 and
        // 31 (0).
        QCOMPARE(filled[29].ssms1, Number(6.8));
        // Row 32 (A, stored 72) keeps its reading.
        QCOMPARE(filled[32].ssms1, Number(7.2));
    }
};

QTEST_GUILESS_MAIN(WrittenFillTest)
#include "tst_written_fill.moc"
