/*
 * Converts the moisture of written rows from tenths to percent, filling low or missing values from
 * nearby rows of the same vehicle. Rows wait in a ring until enough later ones have arrived, then
 * leave through the sink in input order. A short list of finished rows serves the look back.
 * finish() must follow the last add(), or the rows still waiting never reach the sink.
 */
#include "qc/written_fill.h"

#include "platform/text/number_field.h"
#include "qc/quality.h"

namespace tovrel::qc {

namespace {

bool needsFill(OptionalNumber stored) {
    // Stored values are tenths, so the limit is 1 percent: 9 is filled, 10 is kept and becomes
    // 1.0.
    return !stored || *stored < 10;
}

} // namespace

WrittenFill::WrittenFill(const Densities& densities, Random& random, Sink sink)
    : m_densities(densities), m_random(random), m_sink(std::move(sink)) {}

void WrittenFill::add(TruckRow row) {
    waiting(m_waitingCount++) = std::move(row);
    // The oldest row is completed once `kReach` rows wait behind it.
    if (m_waitingCount > kReach) completeNext();
}

void WrittenFill::finish() {
    while (m_waitingCount > 0)
        completeNext();
}

void WrittenFill::completeNext() {
    TruckRow& row = waiting(0);
    // The fill must run while this row still holds tenths, because it reads the row along with the
    // others waiting.
    row.ssms1 = needsFill(row.ssms1) ? filledFromNeighbours() : roundHalfAway(*row.ssms1 / 10, 2);
    deriveFromPercent(row, m_densities);

    if (m_finishedCount == kReach) {
        std::move(m_finished.begin() + 1, m_finished.end(), m_finished.begin());
        --m_finishedCount;
    }
    // The copy is taken before the row is moved into the sink.
    m_finished[m_finishedCount++] = {row.cn, row.bn, row.ssms1};
    m_sink(std::move(row));
    m_firstWaiting = (m_firstWaiting + 1) % m_waiting.size();
    --m_waitingCount;
}

double WrittenFill::filledFromNeighbours() {
    const TruckRow& row = waiting(0);
    // The finished rows before it hold percent already, the row and the ones after it
    // still tenths. The first row holding the highest value counts.
    OptionalNumber highest;
    // Starting from the row's own batch number means that, with no value found, no later batch is
    // assumed.
    const QString* holderBatch = &row.bn;
    const auto consider = [&](const QString& cn, const QString& bn, OptionalNumber percent) {
        if (cn != row.cn || !percent) return;
        if (!highest || *percent > *highest) {
            highest = percent;
            holderBatch = &bn;
        }
    };
    for (std::size_t i = 0; i < m_finishedCount; ++i)
        consider(m_finished[i].cn, m_finished[i].bn, m_finished[i].percent);
    for (std::size_t i = 0; i < m_waitingCount; ++i) {
        const TruckRow& next = waiting(i);
        consider(next.cn, next.bn, next.ssms1 ? OptionalNumber(*next.ssms1 / 10) : OptionalNumber());
    }
    const double m = highest.value_or(0);
    const bool laterBatch = highest && *holderBatch > row.bn;
    // With a highest value of 5 and a draw of 0.4, a later batch as holder gives 5 - 0.22 = 4.78;
    // otherwise 5 + 0.152 rounds to 5.15.
    return roundHalfAway(laterBatch ? m - 5.5 * m_random.next() / 10 : m + 0.38 * m_random.next(), 2);
}

std::vector<TruckRow> fillWritten(std::vector<TruckRow> rows, const Densities& densities, Random& random) {
    std::vector<TruckRow> out;
    out.reserve(rows.size());
    WrittenFill fill(densities, random, [&out](TruckRow&& row) { out.push_back(std::move(row)); });
    for (TruckRow& row : rows)
        fill.add(std::move(row));
    fill.finish();
    return out;
}

} // namespace tovrel::qc
