#pragma once

#include "sim/demo_plant.h"

#include <QDate>
#include <QTime>

#include <cstdint>
#include <optional>
#include <vector>

namespace tovrel::sim {

// How busy the simulated plant is: batches per unit on a weekday (Saturdays run at 60 %,
// Sundays stand still unless the demo is made on one).
struct ProductionOptions {
    int minBatchesPerDay = 60;
    int maxBatchesPerDay = 150;
};

// One batch as the plant's data collection records it.
struct SimBatch {
    int unit = 1;
    QDate date;
    QTime time;
    int number = 0;     // batch number of the day on this unit
    int loadSerial = 0; // truck load of the day on this unit
    int indexInLoad = 0;
    int bcnt = 0;
    const MixDesign* mix = nullptr;
    const Customer* customer = nullptr;
    const Site* site = nullptr;
    int truck = 0;
    double m3 = 0;
    const TimeBand* band = nullptr;
    std::optional<double> ssms1; // moisture meter, tenths of a percent; 0 or missing when it gave nothing
    Quantities set{};
    Quantities weighed{};
    double mixtime = 0;
    double air = 0;
};

// The counter the panel gives batch `index` (1-based) of a load of `size` batches: the
// first batch of a load carries 1, the others 10 × index + size, so that the last one
// carries a multiple of 11 (1, 22; 1, 23, 33; 1, 24, 34, 44). A load of one batch carries 11.
int batchCounter(int index, int size);

// One day of one unit, in time order, between 07:00 and 18:00. On `today` the last load
// is still being weighed: its final batch is missing. The day's numbers depend only on the
// seed, the day and the unit, so a longer run repeats the days of a shorter one.
std::vector<SimBatch> simulateDay(int unit, const QDate& day, bool today, const ProductionOptions& options,
                                  std::uint64_t seed);

} // namespace tovrel::sim
