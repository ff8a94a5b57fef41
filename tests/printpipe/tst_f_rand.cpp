#include "printpipe/f_rand.h"
#include "printpipe/synthesized_amounts.h"

#include "support/fixed_random.h"

#include <QTest>

using namespace tovrel;
using namespace tovrel::printpipe;
using tovrel::test::FixedRandom;

Q_DECLARE_METATYPE(tovrel::printpipe::PrintMaterial)
Q_DECLARE_METATYPE(tovrel::printpipe::PrintMode)

namespace {

QString exact(double value) {
    return QString::number(value, 'g', 17);
}

} // namespace

class FRandTest : public QObject {
    Q_OBJECT

private slots:
    // Results are compared as exact doubles: 7.32 must be the double of "7.32", not a
    // neighbour left by binary remainders.
    void drawsAndSnaps_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("volume");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<double>("increment");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("draw");
        QTest::addColumn<double>("expected");
        // 246 is even: up 0.4936 % to 301.4808 → 301, then up to the increment.
        QTest::newRow("up, k 5") << 150.0 << 2.0 << 2.0 << 5.0 << 0 << 0.2468 << 305.0;
        QTest::newRow("up, k 1") << 150.0 << 2.0 << 2.0 << 1.0 << 0 << 0.2468 << 301.0;
        // 123 is odd: down to 299.2596 → 299, then down to the increment.
        QTest::newRow("down, k 5") << 150.0 << 2.0 << 2.0 << 5.0 << 0 << 0.1234 << 295.0;
        QTest::newRow("down, k 1") << 150.0 << 2.0 << 2.0 << 1.0 << 0 << 0.1234 << 299.0;
        // 7.308 → 7.31 → next multiple of 0.02.
        QTest::newRow("admixture, k 0.02") << 1.2 << 6.0 << 3.0 << 0.02 << 2 << 0.5 << 7.32;
        // Already on a multiple: a binary remainder of 7.32 by 0.02 is 0.0199999…, which
        // would push it to 7.34 (up) or 7.30000000000002 (down).
        QTest::newRow("on 0.02, up") << 1.22 << 6.0 << 0.0 << 0.02 << 2 << 0.0 << 7.32;
        QTest::newRow("on 0.02, down") << 1.22 << 6.0 << 0.0 << 0.02 << 2 << 0.001 << 7.32;
        QTest::newRow("on 0.1, up") << 2.3 << 1.0 << 0.0 << 0.1 << 1 << 0.0 << 2.3;
        QTest::newRow("on 0.1, down") << 2.3 << 1.0 << 0.0 << 0.1 << 1 << 0.001 << 2.3;
        QTest::newRow("between 0.1, up") << 2.34 << 1.0 << 0.0 << 0.1 << 2 << 0.0 << 2.4;
        QTest::newRow("between 0.1, down") << 2.34 << 1.0 << 0.0 << 0.1 << 2 << 0.001 << 2.3;
        QTest::newRow("between 0.5, up") << 10.37 << 1.0 << 0.0 << 0.5 << 1 << 0.0 << 10.5;
        QTest::newRow("between 0.5, down") << 10.37 << 1.0 << 0.0 << 0.5 << 1 << 0.001 << 10.0;
        QTest::newRow("whole water on 0.5") << 118.6 << 1.0 << 0.0 << 0.5 << 0 << 0.001 << 119.0;
        QTest::newRow("tolerance 0, on k") << 150.0 << 2.0 << 0.0 << 5.0 << 0 << 0.0 << 300.0;
        QTest::newRow("tolerance 0, up") << 151.0 << 2.0 << 0.0 << 5.0 << 0 << 0.0 << 305.0;
        QTest::newRow("tolerance 0, down") << 151.0 << 2.0 << 0.0 << 5.0 << 0 << 0.001 << 300.0;
        QTest::newRow("amount 0") << 0.0 << 6.0 << 3.0 << 0.02 << 2 << 0.5 << 0.0;
        // No increment is defined for it: the rounded amount, unsnapped.
        QTest::newRow("increment 0") << 1.2 << 6.0 << 3.0 << 0.0 << 2 << 0.5 << 7.31;
        QTest::newRow("largest odd draw") << 1000.0 << 1.0 << 5.0 << 1.0 << 0 << 0.9999 << 950.0;
    }
    void drawsAndSnaps() {
        QFETCH(double, amount);
        QFETCH(double, volume);
        QFETCH(double, tolerance);
        QFETCH(double, increment);
        QFETCH(int, decimals);
        QFETCH(double, draw);
        QFETCH(double, expected);
        FixedRandom random{draw};
        const double result = F_RAND(amount, volume, tolerance, increment, decimals, random);
        QVERIFY2(result == expected, qPrintable(exact(result)));
        QCOMPARE(random.draws(), 1); // also for amount 0: the next material's draw stays its own
    }

    // Over every parity class: an even draw never lowers, an odd one never raises, the
    // result is a multiple of the increment and lies within the tolerance plus one step.
    void staysWithinToleranceOnTheIncrementGrid() {
        const double amount = 1.37, volume = 6, tolerance = 3, increment = 0.02;
        const double base = amount * volume;
        for (int i = 0; i < 1000; ++i) {
            FixedRandom random{(i + 0.5) / 1000};
            const double result = F_RAND(amount, volume, tolerance, increment, 2, random);
            const long long hundredths = std::llround(result * 100);
            QVERIFY2(std::fabs(result * 100 - static_cast<double>(hundredths)) < 1e-9,
                     qPrintable(exact(result)));
            QVERIFY2(hundredths % 2 == 0, qPrintable(exact(result)));
            if (i % 2 == 0)
                QVERIFY2(result >= base, qPrintable(exact(result)));
            else
                QVERIFY2(result <= base, qPrintable(exact(result)));
            QVERIFY2(std::fabs(result - base) <= base * tolerance / 100 + increment + 0.005,
                     qPrintable(exact(result)));
        }
    }

    void incrementDefaults_data() {
        QTest::addColumn<PrintMaterial>("material");
        QTest::addColumn<double>("stored");
        QTest::addColumn<PrintMode>("mode");
        QTest::addColumn<double>("expected");
        QTest::newRow("W1 0") << PrintMaterial::W1 << 0.0 << PrintMode::Synthesized << 0.5;
        QTest::newRow("W2 0, actual") << PrintMaterial::W2 << 0.0 << PrintMode::Actual << 0.5;
        QTest::newRow("W1 stored") << PrintMaterial::W1 << 2.0 << PrintMode::Synthesized << 2.0;
        QTest::newRow("AD1 0") << PrintMaterial::AD1 << 0.0 << PrintMode::Synthesized << 0.02;
        QTest::newRow("AD4 0") << PrintMaterial::AD4 << 0.0 << PrintMode::Synthesized << 0.02;
        QTest::newRow("AD5 0") << PrintMaterial::AD5 << 0.0 << PrintMode::Synthesized << 0.02;
        QTest::newRow("AD1 0, actual") << PrintMaterial::AD1 << 0.0 << PrintMode::Actual << 0.0;
        QTest::newRow("AD2 stored") << PrintMaterial::AD2 << 0.05 << PrintMode::Synthesized << 0.05;
        QTest::newRow("G1 0") << PrintMaterial::G1 << 0.0 << PrintMode::Synthesized << 0.0;
        QTest::newRow("C3 0") << PrintMaterial::C3 << 0.0 << PrintMode::Synthesized << 0.0;
    }
    void incrementDefaults() {
        QFETCH(PrintMaterial, material);
        QFETCH(double, stored);
        QFETCH(PrintMode, mode);
        QFETCH(double, expected);
        QCOMPARE(incrementFor(material, stored, mode), expected);
    }

    // Draw i goes to the i-th material of G1–G4, S1, S2, C1–C3, W1, W2, AD1–AD5: each draw
    // moves 1000 kg up by 2i + 0.6 kg, which any decimals and an increment of 1 turn into
    // 1001 + 2i. The actual print mode draws no AD5.
    void drawsTheMaterialsInOrder_data() {
        QTest::addColumn<PrintMode>("mode");
        QTest::addColumn<int>("draws");
        QTest::newRow("synthesized") << PrintMode::Synthesized << 16;
        QTest::newRow("actual") << PrintMode::Actual << 15;
    }
    void drawsTheMaterialsInOrder() {
        QFETCH(PrintMode, mode);
        QFETCH(int, draws);
        MaterialAmounts perM3;
        ToleranceSettings settings;
        for (PrintMaterial material : kMaterials) {
            perM3[material] = 1000;
            settings.tolerance[material] = 100;
            settings.increment[material] = 1;
        }
        FixedRandom random{0.0006, 0.0026, 0.0046, 0.0066, 0.0086, 0.0106, 0.0126, 0.0146,
                           0.0166, 0.0186, 0.0206, 0.0226, 0.0246, 0.0266, 0.0286, 0.0306};
        const MaterialAmounts amounts = synthesizedAmounts(perM3, 1, settings, mode, random);
        QCOMPARE(random.draws(), draws);
        for (std::size_t i = 0; i < kMaterialCount; ++i) {
            const double expected = static_cast<int>(i) < draws ? 1001.0 + 2 * static_cast<double>(i) : 0.0;
            QCOMPARE(amounts.values[i], expected);
        }
    }

    // With the admixture increments left at 0, printing synthesized values snaps AD1 to
    // 0.02; the actual print mode keeps the rounded amount.
    void zeroAdmixtureIncrementPerMode_data() {
        QTest::addColumn<PrintMode>("mode");
        QTest::addColumn<double>("expected");
        QTest::newRow("synthesized") << PrintMode::Synthesized << 7.32;
        QTest::newRow("actual") << PrintMode::Actual << 7.31;
    }
    void zeroAdmixtureIncrementPerMode() {
        QFETCH(PrintMode, mode);
        QFETCH(double, expected);
        MaterialAmounts perM3;
        perM3[PrintMaterial::AD1] = 1.2;
        ToleranceSettings settings;
        settings.tolerance[PrintMaterial::AD1] = 3;
        FixedRandom random{0.5};
        const MaterialAmounts amounts = synthesizedAmounts(perM3, 6, settings, mode, random);
        QVERIFY2(amounts[PrintMaterial::AD1] == expected, qPrintable(exact(amounts[PrintMaterial::AD1])));
    }
};

QTEST_GUILESS_MAIN(FRandTest)
#include "tst_f_rand.moc"
