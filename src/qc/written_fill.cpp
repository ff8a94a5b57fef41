#include "qc/written_fill.h"

#include "platform/text/number_field.h"
#include "qc/quality.h"

namespace tovrel::qc {

namespace {

constexpr std::size_t kReach = 2; // neighbours on each side

bool needsFill(const OptionalNumber& stored) {
    return !stored || *stored < 10;
}

} // namespace

WrittenFill::WrittenFill(const Densities& densities, Random& random, Sink sink)
    : m_densities(densities), m_random(random), m_sink(std::move(sink)) {}

void WrittenFill::add(TruckRow row) {
    m_window.push_back(std::move(row));
    if (m_window.size() - m_finished > kReach) completeNext();
}

void WrittenFill::finish() {
    while (m_finished < m_window.size())
        completeNext();
}

void WrittenFill::completeNext() {
    TruckRow& row = m_window[m_finished];
    row.ssms1 = needsFill(row.ssms1) ? filledFromNeighbours(m_finished) : roundHalfAway(*row.ssms1 / 10, 2);
    deriveFromPercent(row, m_densities);
    m_sink(row);

    ++m_finished;
    if (m_finished > kReach) {
        m_window.pop_front();
        --m_finished;
    }
}

double WrittenFill::filledFromNeighbours(std::size_t n) {
    const TruckRow& row = m_window[n];
    // Rows before n hold percent already, row n and the rows after it still tenths.
    auto percentAt = [this, n](std::size_t i) -> OptionalNumber {
        const OptionalNumber& value = m_window[i].ssms1;
        if (!value || i < n) return value;
        return *value / 10;
    };
    OptionalNumber highest;
    std::size_t holder = n;
    const std::size_t last = std::min(m_window.size() - 1, n + kReach);
    for (std::size_t i = n >= kReach ? n - kReach : 0; i <= last; ++i) {
        if (m_window[i].cn != row.cn) continue;
        const OptionalNumber value = percentAt(i);
        if (value && (!highest || *value > *highest)) {
            highest = value;
            holder = i;
        }
    }
    const double m = highest.value_or(0);
    const bool laterBatch = highest && m_window[holder].bn > row.bn;
    return roundHalfAway(laterBatch ? m - 5.5 * m_random.next() / 10 : m + 0.38 * m_random.next(), 2);
}

std::vector<TruckRow> fillWritten(std::vector<TruckRow> rows, const Densities& densities, Random& random) {
    std::vector<TruckRow> out;
    out.reserve(rows.size());
    WrittenFill fill(densities, random, [&out](const TruckRow& row) { out.push_back(row); });
    for (TruckRow& row : rows)
        fill.add(std::move(row));
    fill.finish();
    return out;
}

} // namespace tovrel::qc
