#include "printpipe/print_record.h"

#include <QTest>

using namespace tovrel;
using namespace tovrel::printpipe;

// QTest carries the mode column in a QVariant, so the enum must be a known metatype. The macro
// belongs at global scope and before the first addColumn or QFETCH, hence the full name.
Q_DECLARE_METATYPE(tovrel::printpipe::PrintMode)

namespace {

const RecordKeys kKeys{"159", "001", QDate(2024, 3, 5), "3"};

PanelBatchLine batchLine() {
    PanelBatchLine batch;
    batch.time = "0815";
    batch.timeText = "8:15";
    batch.bno = "17";
    batch.cno = "1234";
    batch.sno = 2524;
    // The two trailing blanks must survive: leading() expects the type with them.
    batch.type = QStringLiteral("보통25-240  ");
    batch.m3 = 2;
    batch.mog1 = 9; // the panel's readings: in neither record below
    batch.mos1 = 9;
    // Differs from hoy1 in readings() so that g5 shows its source: 4 × 10 = 40 comes from the
    // panel, 3 × 10 = 30 from the band.
    batch.sl = 4;
    return batch;
}

CorrectionReadings readings() {
    CorrectionReadings r;
    r.sms1 = 5;
    r.sms2 = 4;
    r.smg1 = 1;
    r.smg2 = 0.5;
    r.ejg1s1 = 5;
    r.ejg2s2 = 2;
    r.ejs1g1 = 10;
    r.ejs2g2 = 1;
    r.hoy1 = 3;
    return r;
}

// The rows take their names from the record, not from the readings' fields: ejg1s1 appears as
// g1s1, ejs2g2 as s2g2. Numbers are written as doubles, even S.NO, because compareRows checks the
// type too.
RecordValues leading() {
    return {{"법인코드", "159"},
            {"공장코드", "001"},
            {"date", QDate(2024, 3, 5)},
            {"time", "0815"},
            {"bno", "17"},
            {"cno", "1234"},
            {"sno", 2524.0},
            {"type", QStringLiteral("보통25-240  ")},
            {"m3", 2.0},
            {"sms1", 5.0},
            {"sms2", 4.0},
            {"smg1", 1.0},
            {"smg2", 0.5},
            {"g1s1", 5.0},
            {"g2s2", 2.0},
            {"s1g1", 10.0},
            {"s2g2", 1.0}};
}

void compareRows(const RecordValues& actual, const RecordValues& expected) {
    QStringList actualNames, expectedNames;
    for (const auto& [name, value] : actual)
        actualNames << name;
    for (const auto& [name, value] : expected)
        expectedNames << name;
    // Comparing names first also proves equal lengths, so the loop below cannot index past the end
    // of expected. A failure returns from this helper only, which is why the tests call it last.
    QCOMPARE(actualNames, expectedNames);
    for (qsizetype i = 0; i < actual.size(); ++i) {
        // QVariant equality converts between numeric types, so an int 2 would pass for 2.0 here.
        // The metatype check that follows tells them apart.
        QVERIFY2(actual[i].second == expected[i].second,
                 qPrintable(actual[i].first + ": " + actual[i].second.toString()));
        QCOMPARE(actual[i].second.metaType(), expected[i].second.metaType());
    }
}

} // namespace

class PrintRecordTest : public QObject {
    Q_OBJECT

private slots:
    // Amounts per m³ times M3 unrounded; the markers in g3 and g4; g5 the band's SL × 10.
    void fieldCorrectedRecord() {
        FieldMix mix;
        mix.readings = readings();
        mix.perM3[PrintMaterial::G1] = 974;
        mix.perM3[PrintMaterial::G3] = 500; // not stored: g3 holds the marker
        mix.perM3[PrintMaterial::S1] = 877;
        mix.perM3[PrintMaterial::C1] = 300;
        mix.perM3[PrintMaterial::W1] = 85;
        mix.perM3[PrintMaterial::W2] = 34.9;
        mix.perM3[PrintMaterial::AD1] = 1.55;
        mix.perM3[PrintMaterial::AD5] = 0.3;

        RecordValues expected = leading();
        expected << std::pair<QString, QVariant>{"g1", 1948.0} << std::pair<QString, QVariant>{"g2", 0.0}
                 << std::pair<QString, QVariant>{"g3", 2} << std::pair<QString, QVariant>{"g4", 1}
                 << std::pair<QString, QVariant>{"s1", 1754.0} << std::pair<QString, QVariant>{"s2", 0.0}
                 << std::pair<QString, QVariant>{"c1", 600.0} << std::pair<QString, QVariant>{"c2", 0.0}
                 << std::pair<QString, QVariant>{"c3", 0.0} << std::pair<QString, QVariant>{"w1", 170.0}
                 << std::pair<QString, QVariant>{"w2", 34.9 * 2}
                 << std::pair<QString, QVariant>{"ad1", 1.55 * 2} << std::pair<QString, QVariant>{"ad2", 0.0}
                 << std::pair<QString, QVariant>{"ad3", 0.0} << std::pair<QString, QVariant>{"ad4", 0.0}
                 << std::pair<QString, QVariant>{"ad5", 0.6} << std::pair<QString, QVariant>{"msx", "3"}
                 << std::pair<QString, QVariant>{"g5", 30.0};
        compareRows(printpipe::fieldCorrectedRecord(kKeys, batchLine(), mix), expected);
    }

    // g4 tells the modes apart; only printing synthesized values stores AD5 and the
    // panel's SL × 10.
    void synthesizedRecord_data() {
        QTest::addColumn<PrintMode>("mode");
        QTest::newRow("synthesized") << PrintMode::Synthesized;
        QTest::newRow("actual") << PrintMode::Actual;
    }
    void synthesizedRecord() {
        QFETCH(PrintMode, mode);
        const bool printed = mode == PrintMode::Synthesized;
        MaterialAmounts amounts;
        amounts[PrintMaterial::G1] = 1950;
        amounts[PrintMaterial::G3] = 1000; // totals only
        amounts[PrintMaterial::W2] = 69.5;
        amounts[PrintMaterial::AD4] = 0.62;
        amounts[PrintMaterial::AD5] = 0.6;

        RecordValues expected = leading();
        expected << std::pair<QString, QVariant>{"g1", 1950.0} << std::pair<QString, QVariant>{"g2", 0.0}
                 << std::pair<QString, QVariant>{"g3", 1}
                 << std::pair<QString, QVariant>{"g4", printed ? 1 : 0}
                 << std::pair<QString, QVariant>{"s1", 0.0} << std::pair<QString, QVariant>{"s2", 0.0}
                 << std::pair<QString, QVariant>{"c1", 0.0} << std::pair<QString, QVariant>{"c2", 0.0}
                 << std::pair<QString, QVariant>{"c3", 0.0} << std::pair<QString, QVariant>{"w1", 0.0}
                 << std::pair<QString, QVariant>{"w2", 69.5} << std::pair<QString, QVariant>{"ad1", 0.0}
                 << std::pair<QString, QVariant>{"ad2", 0.0} << std::pair<QString, QVariant>{"ad3", 0.0}
                 << std::pair<QString, QVariant>{"ad4", 0.62};
        if (printed) expected << std::pair<QString, QVariant>{"ad5", 0.6};
        expected << std::pair<QString, QVariant>{"msx", "3"};
        if (printed) expected << std::pair<QString, QVariant>{"g5", 40.0};
        compareRows(printpipe::synthesizedRecord(kKeys, batchLine(), readings(), amounts, mode), expected);
    }

    // The actual record keeps B.NO without any blank; the others keep it as the line has it.
    void onlyTheActualRecordDropsInnerBlanksOfBno() {
        PanelBatchLine batch = batchLine();
        batch.bno = "1 7";
        // B.NO is the fifth row, index 4, as in leading(); moving a row there means changing this
        // index.
        const auto bnoOf = [](const RecordValues& record) { return record[4].second.toString(); };
        QCOMPARE((bnoOf(printpipe::actualRecord(kKeys, batch))), QStringLiteral("17"));
        QCOMPARE(bnoOf(printpipe::synthesizedRecord(kKeys, batch, readings(), {}, PrintMode::Synthesized)),
                 QStringLiteral("1 7"));
    }
};

QTEST_GUILESS_MAIN(PrintRecordTest)
#include "tst_print_record.moc"
