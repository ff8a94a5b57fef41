/*
 * Turns a day's summarized rows into chart points, one per load and charted material. It walks the
 * rows in order, remembering the last batch and the set sums on the way, and makes the points when
 * it meets the load's error row. The rows must therefore come as batches, set sum, weighed sum,
 * error.
 */
#include "panel/error_chart.h"

#include "panel/load_summary.h"

#include <array>

namespace tovrel::panel {

namespace {

using M = BatchRecordMaterial;

constexpr std::array kCharted{M::G1, M::G2, M::S1, M::S2, M::S3, M::C1, M::C2, M::C3, M::C4, M::W1, M::AD1};

// The set sum the error of `material` was taken over (the groups for W1 and AD1).
double setSum(const DayRow& setSums, BatchRecordMaterial material) {
    // The error in W1 covers both waters, so a load with W1 at 0 and W2 at 100 has a set sum of
    // 100 and keeps its point.
    if (material == M::W1) return setSums.amounts.kg(M::W1) + setSums.amounts.kg(M::W2);
    if (material == M::AD1) {
        double sum = 0;
        for (M m : {M::AD1, M::AD2, M::AD3, M::AD4, M::AD5, M::AD6, M::AD7})
            sum += setSums.amounts.kg(m);
        return sum;
    }
    return setSums.amounts.kg(material);
}

} // namespace

std::span<const BatchRecordMaterial> chartedMaterials() {
    return kCharted;
}

QString chartedMaterialName(BatchRecordMaterial material) {
    if (material == M::W1) return QStringLiteral("W1+W2");
    if (material == M::AD1) return QStringLiteral("AD");
    return weighedColumn(material).toUpper();
}

std::vector<LoadErrorPoint> loadErrorPoints(std::span<const DayRow> summarized) {
    std::vector<LoadErrorPoint> points;
    int load = 0;
    const DayRow* lastBatch = nullptr;
    const DayRow* setSums = nullptr;
    for (std::size_t i = 0; i < summarized.size(); ++i) {
        const DayRow& row = summarized[i];
        switch (row.kind()) {
        case RowKind::Batch:
            lastBatch = &row;
            break;
        case RowKind::SetSum:
            setSums = &row;
            break;
        case RowKind::WeighedSum:
            break;
        case RowKind::Error:
            // Counted before any material is skipped, so load numbers have no shift when a load
            // yields no points.
            ++load;
            for (M material : kCharted) {
                if (setSums && setSum(*setSums, material) == 0) continue;
                const double error = row.amounts.kg(material);
                // Summary rows copy the time of the last batch but not its cno, so the truck comes
                // from lastBatch.
                points.push_back({load, static_cast<int>(i), row.time, lastBatch ? lastBatch->cno : QString(),
                                  material, error, outsideBand(material, error)});
            }
            // Cleared so that the next load is not judged by this load's set sums.
            setSums = nullptr;
            break;
        }
    }
    return points;
}

} // namespace tovrel::panel
