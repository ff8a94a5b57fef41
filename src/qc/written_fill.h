#pragma once

#include "qc/item_names.h"
#include "qc/truck_row.h"

#include <array>
#include <functional>
#include <vector>

namespace tovrel::qc {

// The written-data rows, as the copy returns them (newest day first, each day in time
// order), turned into grid rows: the stored real surface moisture (tenths of a percent)
// made percent, and where it is missing or below 1 % one filled in from the rows of the
// same vehicle around it, then the derived values of each row.
//
// The fill of row n takes the highest real surface moisture M among rows n−2 … n+2 of the
// same vehicle `cn` (row n included), null ones ignored; rows before n are already filled,
// so all values are compared in percent. Without any value M is 0. Values are kept to two
// decimals; a filled row is marked (moistureOrigin Neighbours). The same rows always give
// the same values: the estimate is the neighbours' reading, nothing drawn at random.
//
// Rows stream through: each is handed on once the two rows after it are known, so a year of
// written rows never has to be held at once.
class WrittenFill {
public:
    // Takes each finished row; the fill keeps no copy of it.
    using Sink = std::function<void(TruckRow&&)>;

    WrittenFill(const Densities& densities, Sink sink);

    // The next row of the query, `ssms1` as stored.
    void add(TruckRow row);
    // Hands on the rows still waiting for their successors; call once after the last row.
    void finish();

private:
    static constexpr std::size_t kReach = 2; // neighbours on each side

    // What a finished row still tells the next ones: its vehicle and percent moisture.
    struct Finished {
        QString cn;
        OptionalNumber percent;
    };

    void completeNext();
    // The percent value for the first waiting row from its neighbours.
    double filledFromNeighbours();
    TruckRow& waiting(std::size_t i) { return m_waiting[(m_firstWaiting + i) % m_waiting.size()]; }

    Densities m_densities;
    Sink m_sink;
    // The rows added but not finished (moisture still in tenths), a ring of the row being
    // finished and the ones after it.
    std::array<TruckRow, kReach + 1> m_waiting;
    std::size_t m_firstWaiting = 0;
    std::size_t m_waitingCount = 0;
    // The last rows handed on, oldest first.
    std::array<Finished, kReach> m_finished;
    std::size_t m_finishedCount = 0;
};

// The whole list at once, for a short list or a test.
std::vector<TruckRow> fillWritten(std::vector<TruckRow> rows, const Densities& densities);

} // namespace tovrel::qc
