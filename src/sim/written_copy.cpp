#include "sim/written_copy.h"

#include "platform/core/random.h"

#include <cmath>

namespace tovrel::sim {

namespace {

// The columns the QC screen's save inserts, in its order.
const QStringList kColumns{"date",  "bno",  "sno",  "type",   "m3",     "gubun",  "time",   "cno", "sms1",
                           "ssms1", "n28t", "n28c", "spare1", "spare2", "spare3", "spare4", "g1",  "g2",
                           "g3",    "s1",   "s2",   "s3",     "c1",     "c2",     "c3",     "w1",  "w2",
                           "w3",    "ad1",  "ad2",  "ad3",    "ad4",    "ad5",    "bp"};

double round2(double value) {
    return std::round(value * 100) / 100;
}

// The real surface moisture as the save stores it (tenths of a percent): the meter's
// reading, or where it gave 0 the panel moisture plus up to 3 % that the production query
// filled in. Rows whose meter gave nothing at all keep no value.
QVariant storedMoisture(const SimBatch& last, Random& random) {
    if (!last.ssms1) return QVariant(QMetaType::fromType<double>());
    if (*last.ssms1 > 0) return *last.ssms1;
    return round2((last.band->sms1 + random.next() * 3) * 10);
}

QString slump(const MixDesign& mix, Random& random) {
    return QString::number(mix.slumpCm * 10 + 10 * static_cast<int>(random.next() * 5) - 20);
}

} // namespace

WrittenCopyWriter::WrittenCopyWriter(SqliteFile& silo) : m_insert(silo, insertInto("ds1000000", kColumns)) {}

void WrittenCopyWriter::write(std::span<const SimBatch> batches, std::uint64_t seed) {
    SeededRandom random(seed);
    Quantities sums{};
    double m3 = 0;
    for (const SimBatch& batch : batches) {
        for (std::size_t m = 0; m < MaterialCount; ++m)
            sums[m] += batch.weighed[m];
        m3 += batch.m3;
        if (batch.bcnt % 11 != 0) continue;

        const MixDesign& mix = *batch.mix;
        const double tested = std::round(mix.strength * (1.05 + 0.2 * random.next()) * 10) / 10;
        // The QC office's prediction follows the load's own early tests, so it misses the
        // 28-day result by a few percent either way.
        const double predicted = std::round(tested * (0.92 + 0.14 * random.next()) * 10) / 10;
        m_insert.run({batch.date.toString(Qt::ISODate),
                      QString::number(batch.number),
                      mix.code,
                      mix.typeText(),
                      m3,
                      1,
                      batch.time.toString(QStringLiteral("hh:mm:ss")),
                      QString::number(batch.truck),
                      batch.band->sms1,
                      storedMoisture(batch, random),
                      tested,
                      predicted,
                      slump(mix, random),
                      slump(mix, random),
                      slump(mix, random),
                      QString(),
                      sums[G1],
                      sums[G2],
                      0,
                      sums[S1],
                      sums[S2],
                      0,
                      sums[C1],
                      sums[C2],
                      sums[C3],
                      sums[W1],
                      sums[W2],
                      0,
                      round2(sums[AD1]),
                      round2(sums[AD2]),
                      0,
                      0,
                      0,
                      batch.unit});
        sums = {};
        m3 = 0;
    }
}

} // namespace tovrel::sim
