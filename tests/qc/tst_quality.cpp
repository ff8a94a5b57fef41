/*
 * Checks how deriveQuality turns a truck's weighed quantities and moisture reading into corrected
 * sand, total water, a water/cement ratio and a sand ratio. Each data row holds a short text that
 * truckOf turns into a TruckRow. The slot passes it with three densities through deriveQuality,
 * which writes its results into the same row, and compares them with the expected numbers. Null
 * and 0 are separate outcomes, so a case that expects one fails on the other. A second slot checks
 * the moisture conversion alone.
 */
#include "qc/quality.h"

#include "support/optional_to_string.h"

#include <QTest>

using namespace tovrel::qc;
using Number = tovrel::OptionalNumber;

namespace {

// "s1=400 s2=400 g1=450 ssms1=50" on a truck row whose other quantities are 0; "s2=-" is null.
TruckRow truckOf(const QString& values) {
    TruckRow row;
    for (auto quantity :
         {&TruckRow::g1, &TruckRow::g2, &TruckRow::g3, &TruckRow::s1, &TruckRow::s2, &TruckRow::s3,
          &TruckRow::c1, &TruckRow::c2, &TruckRow::c3, &TruckRow::w1, &TruckRow::w2, &TruckRow::w3})
        row.*quantity = 0.0;
    // Every pair needs an "=". Pairs apply from left to right, so a later one replaces an earlier:
    // the worked example plus "s2=-" ends with S2 null, not 400.
    for (const QString& pair : values.split(' ', Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split('=');
        const QVariant value = parts[1] == "-" ? QVariant() : QVariant(parts[1].toDouble());
        // QVERIFY leaves its function with a bare return, which a helper that returns a value
        // cannot use, so an unknown column name ends the whole run here.
        if (!row.setValue(parts[0], value)) qFatal("bad fixture %s", qPrintable(pair));
    }
    return row;
}

// Qt Test checks the exact type of each value streamed into a row: a bare 5.0 is a double and
// would not fit a Number column.
Number n(double value) {
    return value;
}
const Number null;

} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Densities)

class QualityTest : public QObject {
    Q_OBJECT

private slots:
    void derive_data() {
        QTest::addColumn<QString>("truck");
        QTest::addColumn<Densities>("densities");
        QTest::addColumn<Number>("ssms1");
        QTest::addColumn<Number>("s_gol1");
        QTest::addColumn<Number>("s_w1");
        QTest::addColumn<Number>("s_wc1");
        QTest::addColumn<Number>("s_sa1");

        // The sand ratio is by volume: sand is divided by 2.60 and gravel by 2.65.
        const Densities plant{2.60, 2.60, 2.65};
        const QString example = "s1=400 s2=400 g1=450 g2=450 w1=80 c1=240 ";
        // 5 % of 800 sand is 40, so sand falls to 760 and water rises to 120; 120 / 240 is 50 %.
        // For the ratio, (380 + 400) / 2.60 = 300 and 900 / 2.65 = 339.62, and 300 / 639.62 gives
        // 46.90 %.
        QTest::newRow("worked example")
            << example + "ssms1=50" << plant << n(5.0) << n(760.0) << n(120.0) << n(50.0) << n(46.90);
        // S3 has surface water too, but only S1 loses it in the ratio.
        QTest::newRow("S3 in the sand sum") << "s1=400 s3=100 g1=900 w1=80 c1=200 ssms1=40" << plant << n(4.0)
                                            << n(480.0) << n(100.0) << n(50.0) << n(30.31);
        QTest::newRow("water and cement over all bins")
            << "s1=500 g1=500 w1=60 w2=20 w3=10 c1=100 c2=50 c3=50 ssms1=0" << plant << n(0.0) << n(500.0)
            << n(90.0) << n(45.0) << n(50.48);
        // A null reading differs from a reading of 0: the other results become 0 even though sand,
        // water and cement are present.
        QTest::newRow("no meter reading") << example << plant << null << n(0.0) << n(0.0) << n(0.0) << n(0.0);
        QTest::newRow("only G3 besides the sum guard")
            << "g3=900 w1=80 c1=240 ssms1=50" << plant << n(5.0) << n(0.0) << n(80.0) << n(33.33) << n(0.0);
        QTest::newRow("no cement") << "s1=400 g1=450 w1=80 ssms1=50" << plant << n(5.0) << n(380.0)
                                   << n(100.0) << n(0.0) << n(46.26);
        QTest::newRow("no water") << "s1=400 g1=450 c1=240 ssms1=0" << plant << n(0.0) << n(400.0) << n(0.0)
                                  << n(0.0) << n(47.53);
        // 2.5 / 16 × 100 = 15.625 exactly: halves go away from zero.
        QTest::newRow("ratio half rounds up")
            << "w1=2.5 c1=16 g1=10 ssms1=0" << plant << n(0.0) << n(0.0) << n(2.5) << n(15.63) << n(0.0);
        // 10 + 50 × 0.9 % = 10.45 and 50 − 0.45 = 49.55.
        QTest::newRow("one-decimal halves round up")
            << "s1=50 w1=10 c1=100 ssms1=9" << plant << n(0.9) << n(49.6) << n(10.5) << n(10.5) << n(100.0);
        // Null sand adds no surface water, so water stays at 80 and 80 / 240 gives 33.33.
        QTest::newRow("missing sand")
            << example + "s2=- ssms1=50" << plant << n(5.0) << null << n(80.0) << n(33.33) << null;
        QTest::newRow("missing S3 leaves the ratio")
            << example + "s3=- ssms1=50" << plant << n(5.0) << null << n(80.0) << n(33.33) << n(46.90);
        QTest::newRow("missing water")
            << example + "w2=- ssms1=50" << plant << n(5.0) << n(760.0) << null << null << n(46.90);
        QTest::newRow("missing cement")
            << example + "c3=- ssms1=50" << plant << n(5.0) << n(760.0) << n(120.0) << null << n(46.90);
        // Water of 0 settles the ratio at 0 before the null cement counts; with water present, the
        // same gap gives null.
        QTest::newRow("missing cement, no water")
            << "s1=400 c2=- ssms1=0" << plant << n(0.0) << n(400.0) << n(0.0) << n(0.0) << n(100.0);
        QTest::newRow("missing G3") << example + "g3=- ssms1=50" << plant << n(5.0) << n(760.0) << n(120.0)
                                    << n(50.0) << null;
        QTest::newRow("densities of an empty item-names row")
            << example + "ssms1=50" << Densities{} << n(5.0) << n(760.0) << n(120.0) << n(50.0) << n(0.0);
        QTest::newRow("one density 0") << example + "ssms1=50" << Densities{2.60, 0, 2.65} << n(5.0)
                                       << n(760.0) << n(120.0) << n(50.0) << n(0.0);
        // All of S1 is water: nothing is left to divide by.
        QTest::newRow("nothing dry") << "s1=100 ssms1=1000" << plant << n(100.0) << n(0.0) << n(100.0)
                                     << n(0.0) << n(0.0);
    }
    void derive() {
        QFETCH(QString, truck);
        QFETCH(Densities, densities);
        TruckRow row = truckOf(truck);
        // The call reads ssms1 in tenths and leaves percent in the same field, so a row must not
        // pass through it twice.
        deriveQuality(row, densities);
        QTEST(row.ssms1, "ssms1");
        QTEST(row.s_gol1, "s_gol1");
        QTEST(row.s_w1, "s_w1");
        // The ratio uses the water already rounded to one decimal: 10.45 becomes 10.5, and 10.5 /
        // 100 gives 10.5 %, not 10.45 %.
        QTEST(row.s_wc1, "s_wc1");
        QTEST(row.s_sa1, "s_sa1");
    }

    // The meter's tenths become percent as the grid shows them, two decimals.
    void percentOfTenths_data() {
        QTest::addColumn<double>("tenths");
        QTest::addColumn<double>("percent");
        QTest::newRow("whole") << 52.0 << 5.2;
        QTest::newRow("decimal") << 43.7 << 4.37;
        // 45.75 / 10 = 4.575, which rounds up to 4.58.
        QTest::newRow("filled, two decimals") << 45.75 << 4.58;
    }
    void percentOfTenths() {
        QFETCH(double, tenths);
        QFETCH(double, percent);
        TruckRow row = truckOf(QString("ssms1=%1").arg(tenths));
        deriveQuality(row, {2.6, 2.6, 2.65});
        QCOMPARE(row.ssms1, Number(percent));
    }
};

QTEST_GUILESS_MAIN(QualityTest)
#include "tst_quality.moc"
