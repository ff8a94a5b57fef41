#include "panel/load_summary.h"
#include "panel/panel_pages.h"

#include <QTest>

using namespace tovrel;
using namespace tovrel::panel;
using M = BatchRecordMaterial;

namespace {

// A batch of the day whose set and weighed quantities of the named materials are given,
// every other material 0 on both.
DayRow batch(const char* time, const char* bno, const char* cno, double bcnt, double m3,
             std::vector<std::tuple<M, double, double>> quantities) {
    DayRow row;
    row.date = QDate(2024, 3, 5);
    row.time = QString::fromLatin1(time);
    row.bno = QString::fromLatin1(bno);
    row.cno = QString::fromLatin1(cno);
    row.sno = 2524;
    row.type = QStringLiteral("25-24-150");
    row.m3 = m3;
    row.bcnt = bcnt;
    row.g5 = 0.0;
    for (M m : allMaterials())
        row.amounts[m] = row.setAmounts[m] = 0.0;
    for (auto [m, set, weighed] : quantities) {
        row.setAmounts[m] = set;
        row.amounts[m] = weighed;
    }
    return row;
}

// Three loads: the first inside every band, the second (one batch) with W1 +1.7 and C1 −1.1 (two
// materials, one load), the third, of one batch, with its admixture total at +5 %.
std::vector<DayRow> threeLoads() {
    return withLoadSummaries(std::vector<DayRow>{
        batch("08:00:00", " 1", "12", 1, 2.0, {{M::G1, 1000, 1010}, {M::W1, 200, 201}, {M::C1, 300, 300}}),
        batch("08:03:00", " 2", "12", 22, 2.0, {{M::G1, 1000, 1000}, {M::W1, 100, 100}, {M::C1, 300, 300}}),
        batch("08:20:00", " 3", "7", 11, 1.5, {{M::W1, 200, 205}, {M::W2, 100, 100}, {M::C1, 1000, 989}}),
        batch("08:40:00", " 4", "9", 11, 0.5, {{M::AD1, 2.0, 2.1}, {M::AD2, 2.0, 2.1}}),
    });
}

} // namespace

class PanelPagesTest : public QObject {
    Q_OBJECT

private slots:
    // Width 4 / 6 / 5 on batch and sum rows, width 4 with one decimal on error rows, fewer
    // decimals when they do not fit, asterisks when the integer part does not.
    void materialCells_data() {
        QTest::addColumn<int>("material");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("cell");
        const auto row = [](const char* name, M m, double value, RowKind kind, const char* cell) {
            QTest::newRow(name) << static_cast<int>(m) << value << static_cast<int>(kind)
                                << QString::fromLatin1(cell);
        };
        row("G1 batch", M::G1, 638.4, RowKind::Batch, " 638");
        row("G1 sum 9999", M::G1, 9999.0, RowKind::WeighedSum, "9999");
        row("G1 sum 10000 does not fit", M::G1, 10000.0, RowKind::SetSum, "****");
        row("C2 batch", M::C2, 60.04, RowKind::Batch, "  60.0");
        row("C2 sum 12345.6 loses its decimal", M::C2, 12345.6, RowKind::SetSum, " 12346");
        row("AD1 batch", M::AD1, 3.375, RowKind::Batch, " 3.38");
        row("AD1 sum 123.456", M::AD1, 123.456, RowKind::WeighedSum, "123.5");
        row("W1 error", M::W1, 1.7, RowKind::Error, " 1.7");
        row("C1 error -1.1", M::C1, -1.1, RowKind::Error, "-1.1");
        row("G1 error -12.3 loses its decimal", M::G1, -12.3, RowKind::Error, " -12");
        row("AD1 error 100.0", M::AD1, 100.0, RowKind::Error, " 100");
    }
    void materialCells() {
        QFETCH(int, material);
        QFETCH(double, value);
        QFETCH(int, kind);
        QTEST(materialCell(static_cast<M>(material), value, static_cast<RowKind>(kind)), "cell");
    }

    void startRowRule() {
        QCOMPARE(startRow(0), 0);
        QCOMPARE(startRow(7), 7);
        QCOMPARE(startRow(20), 20);
        QCOMPARE(startRow(21), 6);
        QCOMPARE(startRow(100), 85);
    }

    // Page 1: every row in table order, the grid's columns, the total of the batches.
    void page1Rows() {
        const Page1 page = page1Display(threeLoads());
        QCOMPARE(page.rows.size(), std::size_t(13));
        QCOMPARE(page.totalM3, 6.0);
        QCOMPARE(page.currentRow, 13);
        QCOMPARE(page1Headers().size(), 33);
        const auto cell = [&](int row, const char* header) {
            return page.cell(row, page1Headers().indexOf(header));
        };
        QStringList first;
        for (int c = 0; c < 7; ++c)
            first << page.cell(0, c);
        QCOMPARE(first, (QStringList{"2024.03.05", "08:00:00", "1", "2524", "25-24-150", "12", "2.00"}));
        QCOMPARE(cell(0, "G1"), QStringLiteral("1010"));
        QCOMPARE(cell(0, "W1"), QStringLiteral(" 201"));
        // The first load's weighed sums and its error row.
        QCOMPARE(cell(3, "G1"), QStringLiteral("2010"));
        QCOMPARE(page.rows[4].kind(), RowKind::Error);
        QCOMPARE(cell(4, "G1"), QStringLiteral(" 0.5"));
        QCOMPARE(cell(4, "배치"), QStringLiteral("1"));
        QCOMPARE(cell(4, "BNO"), QString());
    }

    // Page 2: the error rows with a flag per material; loads inside every band deleted;
    // the error count counts loads, not materials.
    void page2FlagsAndCounts() {
        const ErrorTables tables = page2Tables(threeLoads());
        QCOMPARE(tables.cnt_bat, 3);
        QCOMPARE(tables.ocha_cnt, 2);
        QCOMPARE(tables.tot_m3, 6.0);

        // excel\OCHA_DISP1: the batches and the error rows, each error row with the volume of
        // the batch before it and without truck, batch number or mix text.
        const localtable::TableData& first = tables.batchesAndErrors;
        QCOMPARE(first.rowCount(), 7);
        QCOMPARE(first.number(2, first.fieldIndex(u"g5")), 3.0);
        QCOMPARE(first.number(2, first.fieldIndex(u"m3")), 2.0);
        QCOMPARE(first.number(4, first.fieldIndex(u"m3")), 1.5);
        QCOMPARE(first.text(4, first.fieldIndex(u"cno")), QString());
        QCOMPARE(first.number(0, first.fieldIndex(u"g3")), 0.0);

        // excel\EXCHUL: one row per load.
        const localtable::TableData& errors = tables.errors;
        QCOMPARE(errors.rowCount(), 3);
        const auto flag = [&](int row, const char* field) {
            return errors.number(row, errors.fieldIndex(QString::fromLatin1(field))).value_or(-1);
        };
        QVERIFY(errors.isDeleted(0));
        QVERIFY(!errors.isDeleted(1) && !errors.isDeleted(2));
        QCOMPARE(flag(1, "w1_chk"), 1.0);
        QCOMPARE(flag(1, "c1_chk"), 1.0);
        QCOMPARE(flag(1, "g1_chk"), 0.0);
        QCOMPARE(errors.number(1, errors.fieldIndex(u"w1")), 1.7);
        QCOMPARE(errors.number(1, errors.fieldIndex(u"c1")), -1.1);
        QCOMPARE(flag(2, "ad1_chk"), 1.0);
        QCOMPARE(errors.number(2, errors.fieldIndex(u"ad1")), 5.0);
        QCOMPARE(errors.number(2, errors.fieldIndex(u"m3")), 0.5);
        QCOMPARE(errors.number(2, errors.fieldIndex(u"sno")), 2524.0);
        QVERIFY(errors.layout().indexOf(u"w3_chk") >= 0);
    }

    // The error-rate tables: the error rows take the truck of the load's last batch; no W3.
    void errorRateTablesCarryTheTruck() {
        const ErrorTables tables = errorRateTables(threeLoads());
        QCOMPARE(tables.ocha_cnt, 2);
        QCOMPARE(tables.cnt_bat, 3);
        const localtable::TableData& errors = tables.errors;
        QCOMPARE(errors.text(1, errors.fieldIndex(u"cno")), QStringLiteral("7"));
        QCOMPARE(errors.text(2, errors.fieldIndex(u"cno")), QStringLiteral("9"));
        QCOMPARE(errors.layout().indexOf(u"w3_chk"), -1);
        QCOMPARE(errors.layout().indexOf(u"bno"), -1);
        QCOMPARE(tables.batchesAndErrors.text(2, tables.batchesAndErrors.fieldIndex(u"cno")),
                 QStringLiteral("12"));
    }

    // An empty day: no rows, no counts.
    void emptyDay() {
        const ErrorTables tables = page2Tables({});
        QCOMPARE(tables.errors.rowCount(), 0);
        QCOMPARE(tables.ocha_cnt, 0);
        QCOMPARE(tables.cnt_bat, 0);
        QCOMPARE(batchCount({}), 0);
        QCOMPARE(page1Display({}).currentRow, 0);
    }

    // The batch count is the last batch's number as read.
    void batchCountFromLastNumber() {
        const std::vector<DayRow> day = {batch("08:00:00", " 0041", "1", 1, 1, {}),
                                         batch("08:01:00", " 0117 ", "1", 11, 1, {})};
        QCOMPARE(batchCount(day), 117);
    }
};

QTEST_GUILESS_MAIN(PanelPagesTest)
#include "tst_panel_pages.moc"
