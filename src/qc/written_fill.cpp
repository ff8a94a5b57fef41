/*
 * Runs the rows through a sliding window: each added row joins a ring, the oldest is completed
 * once its successors are there, and the end of the input drains the rest with fewer successors. A
 * completed row leaves its vehicle and percent moisture behind for later fills, so a filled value
 * can carry on into following rows. Neighbours are found by position, so the rows must come in
 * query order.
 */
#include "qc/written_fill.h"

#include "platform/text/number_field.h"
#include "qc/quality.h"

namespace tovrel::qc {

namespace {

bool needsFill(OptionalNumber stored) {
    // The stored value is in tenths, so 10 means 1 %: 9 is filled, 10 is kept and becomes 1.0.
    return !stored || *stored < 10;
}

} // namespace

WrittenFill::WrittenFill(const Densities& densities, Sink sink)
    : m_densities(densities), m_sink(std::move(sink)) {}

void WrittenFill::add(TruckRow row) {
    waiting(m_waitingCount++) = std::move(row);
    // The third waiting row fills the ring, so one must be completed here to free a slot before
    // the next add.
    if (m_waitingCount > kReach) completeNext();
}

void WrittenFill::finish() {
    while (m_waitingCount > 0)
        completeNext();
}

void WrittenFill::completeNext() {
    TruckRow& row = waiting(0);
    if (needsFill(row.ssms1)) {
        row.ssms1 = filledFromNeighbours();
        row.moistureOrigin = MoistureOrigin::Neighbours;
    } else {
        row.ssms1 = roundHalfAway(*row.ssms1 / 10, 2);
    }
    deriveFromPercent(row, m_densities);

    if (m_finishedCount == kReach) {
        std::move(m_finished.begin() + 1, m_finished.end(), m_finished.begin());
        --m_finishedCount;
    }
    // Noted before the sink gets the row, because the move may empty cn.
    m_finished[m_finishedCount++] = {row.cn, row.ssms1};
    m_sink(std::move(row));
    m_firstWaiting = (m_firstWaiting + 1) % m_waiting.size();
    --m_waitingCount;
}

double WrittenFill::filledFromNeighbours() {
    const TruckRow& row = waiting(0);
    // The finished rows before it hold percent already, the row and the ones after it
    // still tenths.
    OptionalNumber highest;
    const auto consider = [&](const QString& cn, OptionalNumber percent) {
        if (cn == row.cn && percent && (!highest || *percent > *highest)) highest = percent;
    };
    for (std::size_t i = 0; i < m_finishedCount; ++i)
        consider(m_finished[i].cn, m_finished[i].percent);
    for (std::size_t i = 0; i < m_waitingCount; ++i) {
        const TruckRow& next = waiting(i);
        // A finished 4.2 and a waiting 51 compare as 4.2 and 5.1, so 5.1 wins.
        consider(next.cn, next.ssms1 ? OptionalNumber(*next.ssms1 / 10) : OptionalNumber());
    }
    return roundHalfAway(highest.value_or(0), 2);
}

std::vector<TruckRow> fillWritten(std::vector<TruckRow> rows, const Densities& densities) {
    std::vector<TruckRow> out;
    out.reserve(rows.size());
    WrittenFill fill(densities, [&out](TruckRow&& row) { out.push_back(std::move(row)); });
    for (TruckRow& row : rows)
        fill.add(std::move(row));
    fill.finish();
    return out;
}

} // namespace tovrel::qc
