/*
 * Renders the weighing panel's printed report as fixed-column text in two variants with the same
 * headings, columns and total lines. dayCaptureText prints given simulated batches, ends lines
 * with LF and appends the day's sums, while panelCapture makes up a small day from a seed and ends
 * lines with "/". The column positions exist only as the widths passed to right and leftJustified,
 * so the two batchLine overloads and the heading text have to change together.
 */
#include "sim/panel_capture.h"

#include "platform/core/random.h"
#include "platform/text/cp949.h"
#include "printpipe/day_capture.h"
#include "sim/demo_plant.h"

#include <QDir>
#include <QFile>
#include <QTime>
#include <stdexcept>

namespace tovrel::sim {
namespace {

// Used by panelCapture only: 12 loads of 3 batches make 36 batch lines.
constexpr int kLoads = 12;
constexpr int kBatchesPerLoad = 3;

// Pads but never cuts: 2.0 with width 5 and two decimals becomes " 2.00", while a number longer
// than its width pushes every later column to the right.
QByteArray right(double value, int width, int decimals) {
    return QByteArray::number(value, 'f', decimals).rightJustified(width, ' ');
}

// One batch line: the fields at the panel's columns 1–155.
QByteArray batchLine(const QDate& day, const QTime& time, int bno, int code, int truck, double m3,
                     Random& random) {
    // With draws from 0 up to 1, a spread of 0.02 moves a value by at most 1 percent either way,
    // so 1950 stays between 1930.5 and 1969.5. Each call uses one draw, so adding or reordering
    // fields changes the rest of the output for the same seed.
    const auto vary = [&random](double value, double spread) {
        return value * (1 + spread * (random.next() - 0.5));
    };
    QByteArray line = " 1 " + day.toString(u"MM.dd").toLatin1(); // 1–8
    // Eight characters stand before the hour and the hour takes three, which puts the colon at
    // column 12.
    line += QByteArray::number(time.hour()).rightJustified(3, ' ') + ':' +
            QByteArray::number(time.minute()).rightJustified(2, '0');           // 9–14
    line += right(bno, 5, 0) + right(code, 5, 0);                               // 15–24
    line += QByteArray("25-24-150").leftJustified(12, ' ');                     // 25–36
    line += right(truck, 5, 0) + right(m3, 5, 2);                               // 37–46
    for (const double reading : {1.0, 1.5, 5.0, 4.5, 3.0, 5.0, 4.0, 10.0, 8.0}) // 47–91
        line += right(reading, 5, 1);
    for (const double perM3 : {975.0, 0.0, 877.0, 200.0, 330.0, 35.0, 0.0, 85.0}) // 92–131
        line += right(vary(perM3 * m3, 0.02), 5, 0);
    // The extra blank makes W2 six columns wide; without it the admixtures would start at column
    // 137.
    line += ' ' + right(vary(34.0 * m3, 0.02), 5, 0); // 132–137
    for (const double perM3 : {2.0, 0.0, 0.4})        // 138–155
        line += right(vary(perM3 * m3, 0.02), 6, 2);
    return line;
}

// A batch line of the simulated production in the panel's columns.
QByteArray batchLine(const SimBatch& b) {
    QByteArray line = " 1 " + b.date.toString(u"MM.dd").toLatin1();
    line += QByteArray::number(b.time.hour()).rightJustified(3, ' ') + ':' +
            QByteArray::number(b.time.minute()).rightJustified(2, '0');
    line += right(b.number, 5, 0) + right(b.mix->code, 5, 0);
    // leftJustified only pads, so left(12) is what stops a longer type text from shifting the
    // columns after it.
    line += toCp949(b.mix->typeText()).leftJustified(12, ' ').left(12);
    line += right(b.truck, 5, 0) + right(b.m3, 5, 2);
    const TimeBand& band = *b.band;
    // The order is that of the headings MOG1 to S2G2, with the sludge ratio between moistures and
    // shares. Cross shares such as ejg1s2 have no column.
    for (const double reading : {band.smg1, band.smg2, band.sms1, band.sms2, band.hoy1, band.ejg1s1,
                                 band.ejg2s2, band.ejs1g1, band.ejs2g2})
        line += right(reading, 5, 1);
    const Quantities& q = b.weighed;
    for (const double amount : {q[G1], q[G2], q[S1], q[S2], q[C1], q[C2], q[C3], q[W1]})
        line += right(amount, 5, 0);
    line += ' ' + right(q[W2], 5, 0);
    // The constant 0.0 fills the AD3 column, for which Material has no quantity.
    for (const double amount : {q[AD1], q[AD2], 0.0})
        line += right(amount, 6, 2);
    return line;
}

} // namespace

QByteArray dayCaptureText(const QDate& day, std::span<const SimBatch> batches) {
    QByteArray text = " PRODUCTION REPORT  " + day.toString(u"yyyy.MM.dd").toLatin1() + "\n";
    text += " A  DATE  TIME B.NO S.NO     TYPE    C.NO  M3  MOG1 MOG2 MOS1 MOS2  SL  G1S1 G2S2 S1G1 S2G2"
            "  G1   G2   S1   S2   C1   C2   C3   W1   W2   AD1   AD2   AD3\n";
    // The sums take the unrounded weighed amounts, while the batch lines print whole kilograms, so
    // adding up the printed lines can give a slightly different total.
    printpipe::DayTotals sums;
    double loadM3 = 0;
    for (size_t i = 0; i < batches.size(); ++i) {
        const SimBatch& b = batches[i];
        text += batchLine(b) + '\n';
        const Quantities& q = b.weighed;
        sums.tm3 += b.m3, loadM3 += b.m3;
        sums.hg1 += q[G1], sums.hg2 += q[G2], sums.hs1 += q[S1], sums.hs2 += q[S2];
        sums.hc1 += q[C1], sums.hc2 += q[C2], sums.hc3 += q[C3], sums.hw1 += q[W1], sums.hw2 += q[W2];
        sums.ha1 += q[AD1], sums.ha2 += q[AD2];
        // The size test must come first, or the last batch would read past the end. The batches of
        // a load have to be adjacent: a load split by another one would get two S.TOTAL lines.
        if (i + 1 == batches.size() || batches[i + 1].loadSerial != b.loadSerial) {
            // 8, 29 and 9 characters make 46, so the total ends in the same column as the M3
            // values above it.
            text += " S.TOTAL" + QByteArray(29, ' ') + right(loadM3, 9, 2) + '\n';
            loadM3 = 0;
        }
    }
    text += " D.TOTAL" + QByteArray(29, ' ') + right(sums.tm3, 9, 2) + '\n';
    return text + printpipe::dayTotalCaptureLines(day, sums);
}

QByteArray panelCapture(const QDate& day, std::uint64_t seed) {
    // The generator depends only on the seed and the day, so the same pair gives the same text
    // again.
    SeededRandom random(seed * 7919u + static_cast<std::uint64_t>(day.toJulianDay()));
    QList<int> codes;
    for (const MixDesign& mix : mixDesigns())
        if (mix.msx == kCurrentMixSet) codes << mix.code;
    QByteArray text = " PRODUCTION REPORT  " + day.toString(u"yyyy.MM.dd").toLatin1() + "/";
    text += " A  DATE  TIME B.NO S.NO     TYPE    C.NO  M3  MOG1 MOG2 MOS1 MOS2  SL  G1S1 G2S2 S1G1 S2G2"
            "  G1   G2   S1   S2   C1   C2   C3   W1   W2   AD1   AD2   AD3/";
    QTime time(7, 30);
    double dayM3 = 0;
    int bno = 0;
    for (int load = 0; load < kLoads; ++load) {
        // Truncation keeps the index below the size as long as the draw is below 1: with six
        // codes, a draw of 0.5 gives index 3, which is mix 4.
        const int code = codes.isEmpty() ? 1 : codes[static_cast<int>(random.next() * codes.size())];
        const int truck = 1 + static_cast<int>(random.next() * kTruckCount);
        double loadM3 = 0;
        for (int batch = 0; batch < kBatchesPerLoad; ++batch) {
            // The clock moves before the line is printed: the first load has 07:32, 07:34 and
            // 07:36, and after the ten-minute gap the second starts at 07:48.
            time = time.addSecs(120);
            // Only the last batch of a load draws its size, 2.0, 1.5 or 1.0, so a load holds 5 to
            // 6 cubic metres.
            const double m3 =
                batch < kBatchesPerLoad - 1 ? 2.0 : 2.0 - 0.5 * static_cast<int>(random.next() * 3);
            text += batchLine(day, time, ++bno, code, truck, m3, random) + "/";
            loadM3 += m3;
        }
        text += " S.TOTAL" + QByteArray(29, ' ') + right(loadM3, 9, 2) + "/";
        dayM3 += loadM3;
        time = time.addSecs(600);
    }
    text += " D.TOTAL" + QByteArray(29, ' ') + right(dayM3, 9, 2) + "/";
    return text;
}

void writePanelCapture(const QString& workdir, const QDate& day, std::uint64_t seed) {
    // Opening with WriteOnly truncates, so an existing REPORT0.txt is replaced.
    QFile file(QDir(workdir).filePath(QStringLiteral("REPORT0.txt")));
    if (!file.open(QIODevice::WriteOnly) || file.write(panelCapture(day, seed)) < 0)
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(file.fileName()).toStdString());
}

} // namespace tovrel::sim
