/*
 * Checks how clock texts become hhmm numbers and which band of a list of row times a batch time
 * falls in. Band i starts at row i and runs up to, but not including, row i + 1, so the last row
 * just closes the band before it. Both tests are tables of cases.
 */
#include "shell/time_band.h"

#include <QTest>

using namespace tovrel;

namespace {

// Cannot be an index, so an int column can also hold "no band".
constexpr int kNone = -1;

// Flattens the optional index to an int that the table can hold and QCOMPARE can print.
int bandOf(const QStringList& times, const QString& batchTime) {
    const std::optional<std::size_t> band = findTimeBand(times, batchTime);
    return band ? static_cast<int>(*band) : kNone;
}

} // namespace

class TestTimeBand : public QObject {
    Q_OBJECT
private slots:
    void hhmmValue_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hhmm");
        QTest::newRow("four digits") << "0800" << 800;
        QTest::newRow("no leading zero") << "800" << 800;
        QTest::newRow("midnight") << "0" << 0;
        QTest::newRow("hh:mm") << "08:00" << 800;
        QTest::newRow("h:mm") << "8:00" << 800;
        // 8 * 100 + 15 = 815; the 59 seconds are cut off, not rounded up to 816.
        QTest::newRow("hh:mm:ss drops seconds") << "08:15:59" << 815;
        QTest::newRow("blanks around") << " 0945 " << 945;
        // Blank text gives the same value as midnight, so callers can't tell the two apart by the
        // number.
        QTest::newRow("blank") << "" << 0;
    }
    void hhmmValue() {
        QFETCH(QString, text);
        QFETCH(int, hhmm);
        // Qualified because the test slot of the same name hides the function.
        QCOMPARE(tovrel::hhmmValue(text), hhmm);
    }

    void bandOfBatchTime_data() {
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QString>("batchTime");
        QTest::addColumn<int>("band");
        // Two bands: 0 to 559 and 600 to 859.
        const QStringList day{"0", "600", "900"};
        QTest::newRow("05:59 in the first band") << day << "05:59" << 0;
        QTest::newRow("midnight starts the first band") << day << "0000" << 0;
        QTest::newRow("06:00 starts the second") << day << "06:00" << 1;
        QTest::newRow("08:59 ends the second") << day << "0859" << 1;
        QTest::newRow("09:00 closes the last band") << day << "09:00" << kNone;
        QTest::newRow("after the last row") << day << "1730" << kNone;
        QTest::newRow("before the first row") << QStringList{"0700", "1200"} << "06:59" << kNone;
        QTest::newRow("leading zero or not") << QStringList{"0800", "1200"} << "800" << 0;
        // Holds just for a comparison by number: as text, "800" sorts after "0900".
        QTest::newRow("row times with and without zeros") << QStringList{"800", "0900"} << "08:30" << 0;
        // Out of order: the 0900 row's band runs to 0600 and holds nothing.
        QTest::newRow("descending row empties its predecessor")
            << QStringList{"0900", "0600", "1200"} << "1000" << 1;
        // 500 lies below both 900 and 600, the rows that start the two bands.
        QTest::newRow("descending row, time before it")
            << QStringList{"0900", "0600", "1200"} << "0500" << kNone;
        // Band 0 would need a time from 600 up to but not including 600, so the search has to go
        // on to band 1.
        QTest::newRow("equal times make an empty band") << QStringList{"0600", "0600", "1200"} << "0600" << 1;
        QTest::newRow("one row is no band") << QStringList{"0000"} << "0800" << kNone;
        QTest::newRow("no rows") << QStringList{} << "0800" << kNone;
    }
    void bandOfBatchTime() {
        QFETCH(QStringList, times);
        QFETCH(QString, batchTime);
        QFETCH(int, band);
        QCOMPARE(bandOf(times, batchTime), band);
    }
};

QTEST_GUILESS_MAIN(TestTimeBand)
#include "tst_time_band.moc"
