#include "printpipe/field_mix.h"

#include <QTest>

using namespace tovrel;
using namespace tovrel::printpipe;

Q_DECLARE_METATYPE(tovrel::printpipe::CorrectionReadings)
Q_DECLARE_METATYPE(tovrel::printpipe::BinRefusal)

namespace {

// The worked mix: 1000 kg gravel 1 and 800 kg sand 1 per m³; 5 % sand 1 in the gravel-1
// bin, 10 % gravel 1 in the sand-1 bin; gravel 1 at 1 % moisture, sand 1 at 5 %.
DesignAmounts workedDesign(double water = 170, double water2 = 0) {
    DesignAmounts design;
    design.g25 = 1000;
    design.sand = 800;
    design.cement = 300;
    design.cement3 = 12.5;
    design.water = water;
    design.water2 = water2;
    design.adm = 1.5;
    design.adm4 = 0.3;
    return design;
}

CorrectionReadings workedBand(double sl = 0) {
    CorrectionReadings band;
    band.ejg1s1 = 5;
    band.ejs1g1 = 10;
    band.smg1 = 1;
    band.sms1 = 5;
    band.hoy1 = sl;
    return band;
}

FieldMix corrected(const DesignAmounts& design, const std::optional<CorrectionReadings>& band,
                   CorrectionMode mode = CorrectionMode::Ds, const PanelBatchLine& batch = {}) {
    CorrectionReadings previous;
    return std::get<FieldMix>(현장배합보정(mode, batch, band, design, previous));
}

} // namespace

class FieldMixTest : public QObject {
    Q_OBJECT

private slots:
    void workedExample_data() {
        QTest::addColumn<double>("water");
        QTest::addColumn<double>("water2");
        QTest::addColumn<double>("sl");
        QTest::addColumn<double>("w1Split");
        QTest::addColumn<double>("w2Split");
        QTest::addColumn<double>("sludgeWater");
        QTest::addColumn<double>("w1");
        QTest::newRow("one water") << 170.0 << 0.0 << 0.0 << 118.6 << 0.0 << 0.0 << 118.6;
        // 118.6 split 120 : 50 is 83.7 and 34.9; 34.9 × 3 % = 1.0 goes to W1, in whole kg.
        QTest::newRow("two waters, sludge") << 120.0 << 50.0 << 3.0 << 83.7 << 34.9 << 1.0 << 85.0;
    }
    void workedExample() {
        QFETCH(double, water);
        QFETCH(double, water2);
        QFETCH(double, sl);
        QFETCH(double, w1Split);
        QFETCH(double, w2Split);
        QFETCH(double, sludgeWater);
        QFETCH(double, w1);
        const FieldMix mix = corrected(workedDesign(water, water2), workedBand(sl));

        QCOMPARE(mix.dry, (BinAmounts{965, 0, 0, 0, 835, 0}));
        QCOMPARE(mix.surfaceWater[0], 9.65);
        QCOMPARE(mix.surfaceWater[4], 41.75);
        QCOMPARE(mix.totalSurfaceWater, 51.4);
        QCOMPARE(mix.availableWater, 118.6);
        QCOMPARE(mix.w1Split, w1Split);
        QCOMPARE(mix.w2Split, w2Split);
        QCOMPARE(mix.sludgeWater, sludgeWater);

        MaterialAmounts perM3;
        perM3[PrintMaterial::G1] = 974; // 964.7 + 9.7
        perM3[PrintMaterial::S1] = 877; // 835.3 + 41.8
        perM3[PrintMaterial::W1] = w1;
        perM3[PrintMaterial::W2] = w2Split;
        perM3[PrintMaterial::C1] = 300;
        perM3[PrintMaterial::C3] = 12.5;
        perM3[PrintMaterial::AD1] = 1.5;
        perM3[PrintMaterial::AD5] = 0.3;
        QCOMPARE(mix.perM3.values, perM3.values);
    }

    // Mode "da" takes eight values from the panel's line and the rest from the band.
    void panelReadingsReplaceEightInModeDa() {
        CorrectionReadings band = workedBand(3);
        band.smg3 = 2.5;
        band.ejs1g3 = 3;
        band.ejg2s1 = 4;
        CorrectionReadings misread = band; // what the panel will replace, set wrong
        misread.smg1 = misread.smg2 = misread.sms1 = misread.sms2 = 9;
        misread.ejg1s1 = misread.ejg2s2 = misread.ejs1g1 = misread.ejs2g2 = 20;

        PanelBatchLine batch;
        batch.mog1 = 1;
        batch.mog2 = 0.5;
        batch.mos1 = 5;
        batch.mos2 = 4.5;
        batch.g1s1 = 5;
        batch.g2s2 = 2;
        batch.s1g1 = 10;
        batch.s2g2 = 1;
        batch.sl = 7; // the panel's SL is not one of them

        CorrectionReadings expected = band;
        expected.smg2 = 0.5;
        expected.sms2 = 4.5;
        expected.ejg2s2 = 2;
        expected.ejs2g2 = 1;
        const CorrectionReadings previous;
        QCOMPARE(readingsInUse(CorrectionMode::Da, misread, previous, batch), expected);
        QCOMPARE(readingsInUse(CorrectionMode::Ds, misread, previous, batch), misread);

        const FieldMix mix = corrected(workedDesign(), misread, CorrectionMode::Da, batch);
        QCOMPARE(mix.perM3[PrintMaterial::G1], 974.0);
        QCOMPARE(mix.perM3[PrintMaterial::S1], 877.0);
    }

    // Outside every band: no bin contents, the moistures and SL the last run used; the
    // "da" run still puts the panel's readings on top.
    void batchOutsideEveryBandKeepsThePreviousReadings() {
        CorrectionReadings band = workedBand(3);
        band.smg3 = 2.5;
        band.sms2 = 4;
        band.ejs2g3 = 6;
        CorrectionReadings previous;
        const DesignAmounts design = workedDesign(120, 50);
        QVERIFY(
            std::holds_alternative<FieldMix>(현장배합보정(CorrectionMode::Ds, {}, band, design, previous)));
        QCOMPARE(previous, band);

        const auto outside = 현장배합보정(CorrectionMode::Ds, {}, std::nullopt, design, previous);
        CorrectionReadings expected;
        expected.smg1 = 1;
        expected.smg3 = 2.5;
        expected.sms1 = 5;
        expected.sms2 = 4;
        expected.hoy1 = 3;
        QCOMPARE(std::get<FieldMix>(outside).readings, expected);
        QCOMPARE(previous, expected);

        PanelBatchLine batch;
        batch.mog1 = 1.5;
        batch.mos1 = 4.5;
        batch.s1g1 = 8;
        expected.smg1 = 1.5;
        expected.sms1 = 4.5;
        expected.sms2 = 0; // the panel read no sand-2 moisture
        expected.ejs1g1 = 8;
        const auto da = 현장배합보정(CorrectionMode::Da, batch, std::nullopt, design, previous);
        QCOMPARE(std::get<FieldMix>(da).readings, expected);
    }

    // A material the design leaves out carries no foreign material and lies in no other
    // bin; its bin holds only itself. Gravels never stand in each other's bins.
    void unusedMaterialsDropOutOfTheBinMatrix() {
        CorrectionReadings band = workedBand();
        band.ejg2s1 = 7; // sand 1 in the unused gravel 2's bin
        band.ejs1g2 = 6; // unused gravel 2 in the sand-1 bin
        band.ejs2g1 = 4; // gravel 1 in the unused sand 2's bin
        band.ejg1s2 = 3; // unused sand 2 in the gravel-1 bin
        band.ejg3s1 = 2; // sand 1 in gravel 3's bin
        band.ejs1g3 = 1; // gravel 3 in the sand-1 bin
        const BinAmounts design{1000, 0, 500, 0, 800, 0};

        BinMatrix expected{};
        expected[0] = {95, 0, 0, 0, 10, 0}; // G1 in each bin
        expected[1] = {0, 100, 0, 0, 0, 0}; // G2
        expected[2] = {0, 0, 98, 0, 1, 0};  // G3
        expected[3] = {0, 0, 0, 100, 0, 0}; // G4
        expected[4] = {5, 0, 2, 0, 89, 0};  // S1
        expected[5] = {0, 0, 0, 0, 0, 100}; // S2
        QCOMPARE(binMatrix(band, design), expected);
    }

    // Its corrected amount is 0 and the others come out as if its shares were never read.
    void unusedGravelLeavesTheOthersAsTheyWere() {
        CorrectionReadings band = workedBand();
        band.ejg2s1 = 7;
        band.ejs1g2 = 6;
        band.smg2 = 3;
        DesignAmounts design = workedDesign();
        const FieldMix mix = corrected(design, band);
        QCOMPARE(mix.perM3[PrintMaterial::G2], 0.0);
        QCOMPARE(mix.perM3[PrintMaterial::G1], 974.0);
        QCOMPARE(mix.perM3[PrintMaterial::S1], 877.0);
        QCOMPARE(mix.availableWater, 118.6);
    }

    // Clean, dry bins: the design amounts in whole kg, the water split water : water2.
    void cleanDryBinsGiveTheDesign_data() {
        QTest::addColumn<double>("water");
        QTest::addColumn<double>("water2");
        QTest::addColumn<double>("w1");
        QTest::addColumn<double>("w2");
        QTest::newRow("two waters") << 120.0 << 50.0 << 120.0 << 50.0;
        QTest::newRow("second water only") << 0.0 << 160.0 << 0.0 << 160.0;
        QTest::newRow("no water") << 0.0 << 0.0 << 0.0 << 0.0;
    }
    void cleanDryBinsGiveTheDesign() {
        QFETCH(double, water);
        QFETCH(double, water2);
        QFETCH(double, w1);
        QFETCH(double, w2);
        DesignAmounts design;
        design.g25 = 1000.4;
        design.g40 = 200.6;
        design.g13 = 99.5;
        design.sand = 750;
        design.sand2 = 48.2;
        design.water = water;
        design.water2 = water2;
        const FieldMix mix = corrected(design, CorrectionReadings{});
        QCOMPARE(mix.perM3[PrintMaterial::G1], 1000.0);
        QCOMPARE(mix.perM3[PrintMaterial::G2], 201.0);
        QCOMPARE(mix.perM3[PrintMaterial::G3], 0.0);
        QCOMPARE(mix.perM3[PrintMaterial::G4], 100.0);
        QCOMPARE(mix.perM3[PrintMaterial::S1], 750.0);
        QCOMPARE(mix.perM3[PrintMaterial::S2], 48.0);
        QCOMPARE(mix.perM3[PrintMaterial::W1], w1);
        QCOMPARE(mix.perM3[PrintMaterial::W2], w2);
    }

    // Every bin holding foreign material: the weighed bins deliver exactly the design.
    void solvesTheFullBinMatrix() {
        CorrectionReadings band;
        band.ejg1s1 = 4;
        band.ejg1s2 = 1.5;
        band.ejg2s1 = 2.5;
        band.ejg2s2 = 3;
        band.ejg3s1 = 6;
        band.ejg3s2 = 0.5;
        band.ejg4s1 = 1;
        band.ejg4s2 = 2;
        band.ejs1g1 = 8;
        band.ejs1g2 = 3;
        band.ejs1g3 = 1.5;
        band.ejs1g4 = 0.5;
        band.ejs2g1 = 2;
        band.ejs2g2 = 6;
        band.ejs2g3 = 4;
        band.ejs2g4 = 1;
        const BinAmounts design{620, 310, 150, 80, 540, 260};
        const BinMatrix matrix = binMatrix(band, design);
        const auto solved = solveBins(matrix, design);
        QVERIFY(std::holds_alternative<BinAmounts>(solved));
        const BinAmounts& x = std::get<BinAmounts>(solved);
        for (std::size_t material = 0; material < kBinCount; ++material) {
            double delivered = 0;
            for (std::size_t bin = 0; bin < kBinCount; ++bin)
                delivered += matrix[material][bin] * x[bin];
            QVERIFY2(std::fabs(delivered - design[material]) < 1e-9,
                     qPrintable(QString("material %1 gets %2").arg(material).arg(delivered, 0, 'g', 17)));
            QVERIFY(x[material] > 0);
        }
    }

    void refusesBinsWithoutASolution_data() {
        QTest::addColumn<CorrectionReadings>("band");
        QTest::addColumn<BinRefusal>("refusal");
        CorrectionReadings full = workedBand();
        full.ejg1s1 = 60;
        full.ejg1s2 = 40;
        QTest::newRow("own share 0") << full
                                     << BinRefusal{BinRefusal::Reason::OwnShareNotPositive, PrintMaterial::G1,
                                                   0};
        CorrectionReadings over = workedBand();
        over.ejs2g1 = 50;
        over.ejs2g2 = 30;
        over.ejs2g3 = 30;
        QTest::newRow("own share below 0")
            << over << BinRefusal{BinRefusal::Reason::OwnShareNotPositive, PrintMaterial::S2, -10};
        // Both bins half gravel 1, half sand 1: no weighing tells them apart.
        CorrectionReadings halves = workedBand();
        halves.ejg1s1 = 50;
        halves.ejs1g1 = 50;
        QTest::newRow("indistinct bins")
            << halves << BinRefusal{BinRefusal::Reason::NoSolution, PrintMaterial::S1, 0};
    }
    void refusesBinsWithoutASolution() {
        QFETCH(CorrectionReadings, band);
        QFETCH(BinRefusal, refusal);
        DesignAmounts design = workedDesign();
        design.g40 = 300;
        design.g19 = 200;
        design.sand2 = 400;
        CorrectionReadings previous;
        const auto outcome = 현장배합보정(CorrectionMode::Ds, {}, band, design, previous);
        QVERIFY(std::holds_alternative<BinRefusal>(outcome));
        QCOMPARE(std::get<BinRefusal>(outcome), refusal);
        QCOMPARE(previous, band); // the readings were taken all the same
    }

    // A full bin of a material the design leaves out is no refusal: its shares drop out.
    void unusedMaterialsShareIsNoRefusal() {
        CorrectionReadings band = workedBand();
        band.ejg2s1 = 100;
        const FieldMix mix = corrected(workedDesign(), band);
        QCOMPARE(mix.perM3[PrintMaterial::G1], 974.0);
    }

    void batchAmountsScaleEveryMaterial() {
        MaterialAmounts perM3;
        perM3[PrintMaterial::G1] = 974;
        perM3[PrintMaterial::AD5] = 0.35;
        const MaterialAmounts batch = batchAmounts(perM3, 2.5);
        QCOMPARE(batch[PrintMaterial::G1], 2435.0);
        QCOMPARE(batch[PrintMaterial::AD5], 0.875);
        QCOMPARE(batch[PrintMaterial::S1], 0.0);
    }
};

QTEST_GUILESS_MAIN(FieldMixTest)
#include "tst_field_mix.moc"
