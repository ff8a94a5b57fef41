#include "printpipe/printer_lines.h"

#include "panel_line_samples.h"

#include <QTest>

using namespace tovrel;
using namespace tovrel::printpipe;
using tovrel::test::samplePanelLine;

namespace {

CorrectionReadings bandReadings() {
    CorrectionReadings r;
    r.smg1 = 1.2;
    r.smg2 = 0.8;
    r.sms1 = 4.5;
    r.sms2 = 3.95;
    r.hoy1 = 2.5;
    r.ejg1s1 = 5;
    // An exact tie that rounds up: 4.25 prints as 4.3, where rounding half to even would give 4.2.
    r.ejg2s2 = 4.25;
    r.ejs1g1 = 10;
    r.ejs2g2 = 12.5;
    r.smg3 = 7; // on no column of the line
    return r;
}

MaterialAmounts synthesized() {
    MaterialAmounts a;
    a[PrintMaterial::G1] = 5845;
    a[PrintMaterial::G3] = 999; // G3 and G4 are not printed
    a[PrintMaterial::S1] = 5260;
    a[PrintMaterial::S2] = 1205;
    a[PrintMaterial::C1] = 1980;
    a[PrintMaterial::C2] = 210;
    a[PrintMaterial::C3] = 62.5;
    a[PrintMaterial::W1] = 513;
    a[PrintMaterial::W2] = 204.5;
    a[PrintMaterial::AD1] = 11.88;
    a[PrintMaterial::AD3] = 2.4;
    a[PrintMaterial::AD4] = 0.02;
    a[PrintMaterial::AD5] = 123.456; // too wide for two decimals: one is shown
    return a;
}

// Columns 47–167 for the values above.
const QByteArray kValueColumns = "  1.2  0.8  4.5  4.0  2.5  5.0  4.3 10.0 12.5"
                                 " 5845    0 5260 1205 1980  210  62.5  513  205"
                                 " 11.88  0.00  2.40  0.02 123.5";

} // namespace

class PrinterLinesTest : public QObject {
    Q_OBJECT

private slots:
    void synthesizedLineIsByteExact_data() {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QByteArray>("copied");
        QTest::newRow("colon at 12") << samplePanelLine()
                                     << QByteArray(" 1 03.05  8:15   17 252425-24-150   12 34 6.00");
        // Columns 1–46 are copied as they stand, even when the fields lie one further right.
        QTest::newRow("colon at 13") << " " + samplePanelLine()
                                     << QByteArray("  1 03.05  8:15   17 252425-24-150   12 34 6.0");
        // A short line is padded; its line end never lands inside the printed line.
        QTest::newRow("short line") << QByteArray("  8:15   17\n")
                                    << QByteArray("  8:15   17                                   ");
    }
    void synthesizedLineIsByteExact() {
        QFETCH(QByteArray, received);
        QFETCH(QByteArray, copied);
        // Guards the test data itself: a miscounted literal would shift the value columns and look
        // like a fault of the printed line.
        QCOMPARE(copied.size(), 46);
        const QByteArray line = synthesizedPrintLine(received, bandReadings(), synthesized());
        QCOMPARE(line, copied + kValueColumns + "\n\r");
        // 46 + 121 = 167, so the first LF is the closing one; an LF copied from the received line
        // would be found earlier.
        QCOMPARE(line.indexOf('\n'), 167);
    }

    void headerLabelsStandAtTheirColumns() {
        const std::pair<const char*, int> labels[] = {
            {"A", 2},     {"DATE", 5},  {"TIME", 11}, {"B.NO", 16}, {"S.NO", 21}, {"TYPE", 30}, {"C.NO", 38},
            {"M3", 44},   {"MOG1", 48}, {"MOG2", 53}, {"MOS1", 58}, {"MOS2", 63}, {"SL", 69},   {"G1S1", 73},
            {"G2S2", 78}, {"S1G1", 83}, {"S2G2", 88}, {"G1", 94},   {"G2", 99},   {"S1", 104},  {"S2", 109},
            {"C1", 114},  {"C2", 119},  {"C3", 125},  {"W1", 130},  {"W2", 135},  {"AD1", 140}, {"AD2", 146},
            {"AD3", 152}, {"AD4", 158}, {"AD5", 165}};
        // AD5 starts at column 165 and ends at 167, so the header runs two blanks beyond the
        // values. Columns count from 1, hence column - 1 below; each label replaces as many blanks
        // as it has letters, which keeps the length at 169.
        QByteArray expected(169, ' ');
        for (const auto& [label, column] : labels)
            expected.replace(column - 1, qstrlen(label), label);
        QCOMPARE(fixedHeaderLine(), expected + "\n\r");
    }
};

QTEST_GUILESS_MAIN(PrinterLinesTest)
#include "tst_printer_lines.moc"
