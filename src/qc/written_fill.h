#pragma once

#include "platform/core/random.h"
#include "qc/item_names.h"
#include "qc/truck_row.h"

#include <deque>
#include <functional>
#include <vector>

namespace tovrel::qc {

// The written-data rows, as the copy returns them (newest day first, each day in time
// order), turned into grid rows: the stored real surface moisture (tenths of a percent)
// made percent, and where it is missing or below 1 % one filled in from the rows of the
// same vehicle around it, then the derived values of each row.
//
// The fill of row n looks at rows n−2 … n+2 of the same vehicle `cn` (row n included),
// takes the highest real surface moisture M among them, null ones ignored, and the first
// row holding it. Rows before n are already filled, so all values are compared in percent.
// When that row's batch number sorts after row n's (as text) the load came later and the
// value is M − r1 / 10 with r1 uniform from 0 up to 5.5; otherwise it is M + r2 with r2 uniform
// from 0 up to 0.38. Without any value M is 0. Values are kept to two decimals.
//
// Rows stream through: each is handed on once the two rows after it are known, so a year of
// written rows never has to be held at once.
class WrittenFill {
public:
    using Sink = std::function<void(const TruckRow&)>;

    WrittenFill(const Densities& densities, Random& random, Sink sink);

    // The next row of the query, `ssms1` as stored.
    void add(TruckRow row);
    // Hands on the rows still waiting for their successors; call once after the last row.
    void finish();

private:
    void completeNext();
    // The percent value for row `n` of the window from its neighbours.
    double filledFromNeighbours(std::size_t n);

    Densities m_densities;
    Random& m_random;
    Sink m_sink;
    // Up to two finished rows (percent), then the rows still waiting (tenths).
    std::deque<TruckRow> m_window;
    std::size_t m_finished = 0;
};

// The whole list at once, for a short list or a test.
std::vector<TruckRow> fillWritten(std::vector<TruckRow> rows, const Densities& densities, Random& random);

} // namespace tovrel::qc
