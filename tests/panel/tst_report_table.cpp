#include "panel/load_summary.h"
#include "panel/report_table.h"

#include <QTest>

using namespace tovrel;
using namespace tovrel::panel;
using M = BatchRecordMaterial;

namespace {

DayRow batch(double counter, const char* time, OptionalNumber m3, const QString& customer, OptionalNumber g1,
             OptionalNumber setG1) {
    DayRow row;
    row.date = QDate(2024, 3, 5);
    row.time = QString::fromLatin1(time);
    row.bno = QStringLiteral("0001");
    row.sno = 2524;
    row.m3 = m3;
    row.cust_name = customer;
    row.amounts[M::G1] = g1;
    row.setAmounts[M::G1] = setG1;
    row.g5 = 0.0;
    row.bcnt = counter;
    return row;
}

std::vector<ReportColumn> columns() {
    return {dateColumn("date"),         textColumn("time", 8), numberColumn("m3", 6, 2),
            textColumn("cust_name", 8), amountColumn("g1"),    amountColumn("sg1"),
            numberColumn("g5", 1, 0),   textColumn("sno", 10), // a number written as text
            numberColumn("bcnt", 5, 0)};
}

} // namespace

class ReportTableTest : public QObject {
    Q_OBJECT

private slots:
    // The columns of the common kinds fill the table from the rows' typed values; the bytes are
    // those of the values converted one by one, also where a value goes back to empty after
    // rows that repeat it, a Korean text is cut at a whole character and a date is missing.
    void typedColumnsWriteTheConvertedBytes() {
        std::vector<DayRow> rows = {batch(1, "08:00:00", 1.5, QStringLiteral("대한건설산업"), 500, 490),
                                    batch(2, "08:05:00", 1.5, QStringLiteral("대한건설산업"), 500, 490),
                                    batch(3, "08:10:00", std::nullopt, QString(), std::nullopt, 480),
                                    batch(4, "08:15:00", 2.0, QStringLiteral("ABC"), 510, std::nullopt)};
        rows[3].date = QDate();
        rows = withLoadSummaries(rows); // one load: its set sums, weighed sums and errors
        const std::vector<ReportColumn> typed = columns();
        std::vector<ReportColumn> converted = typed;
        for (ReportColumn& column : converted)
            column.cell.reset();
        const localtable::TableData a = reportTableData(typed, rows);
        const localtable::TableData b = reportTableData(converted, rows);
        QCOMPARE(a.rowCount(), 7);
        QCOMPARE(b.rowCount(), a.rowCount());
        for (int r = 0; r < a.rowCount(); ++r)
            QCOMPARE(a.recordBytes(r).toByteArray(), b.recordBytes(r).toByteArray());

        QCOMPARE(a.text(0, 3), QStringLiteral("대한건설")); // eight bytes of code page 949
        QCOMPARE(a.number(2, 2), std::optional<double>());
        QCOMPARE(a.text(2, 3), QString());
        QCOMPARE(a.number(2, 4), std::optional<double>());
        QCOMPARE(a.number(2, 5), std::optional<double>(480));
        QCOMPARE(a.date(3, 0), QDate());
        QCOMPARE(a.text(0, 7), QStringLiteral("2524"));
        QCOMPARE(a.number(6, 6), std::optional<double>(3));
        QCOMPARE(a.number(6, 4), std::optional<double>(3.4)); // (1510 − 1460) ÷ 1460
    }
};

QTEST_GUILESS_MAIN(ReportTableTest)
#include "tst_report_table.moc"
