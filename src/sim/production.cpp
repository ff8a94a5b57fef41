#include "sim/production.h"

#include "platform/core/random.h"

#include <algorithm>
#include <cmath>

namespace tovrel::sim {

namespace {

constexpr int kDayStartSeconds = 7 * 3600;
constexpr int kDaySpanSeconds = 11 * 3600 - 60; // the last batch by 17:59
constexpr double kOutOfToleranceShare = 0.04;   // of the loads

// Scale scatter of the weighed values around the set values, percent (at most this much
// either way): well inside the tolerance bands that the panel-status screen checks.
constexpr Quantities kScatter{1.0, 1.0, 1.0, 1.0, 0.4, 0.8, 0.8, 0.5, 0.5, 1.0, 1.0};

std::uint64_t splitMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::uint64_t daySeed(std::uint64_t seed, const QDate& day, int unit) {
    const auto julian = static_cast<std::uint64_t>(day.toJulianDay());
    return splitMix(splitMix(splitMix(seed) ^ julian) ^ static_cast<std::uint64_t>(unit));
}

int pick(Random& random, int count) {
    return std::min(count - 1, static_cast<int>(random.next() * count));
}

// A value in (-spread, spread), most often near 0.
double scatter(Random& random, double spread) {
    return (random.next() + random.next() - 1.0) * spread;
}

double roundTo(double value, double step) {
    return std::round(value / step) * step;
}

double weighingStep(std::size_t material) {
    return material >= AD1 ? 0.01 : 1.0;
}

struct PlannedLoad {
    int size = 1;
    int produced = 1;
    double m3 = 3.0;
    const Customer* customer = nullptr;
    const Site* site = nullptr;
    const MixDesign* mix = nullptr;
    int truck = 1;
    Quantities bias{}; // percent added to the scatter of every batch of the load
};

// Sundays stand still, except when the demo is made on one: the plant runs on the day its
// screens are first opened.
int batchesOn(const QDate& day, bool today, const ProductionOptions& options, Random& random) {
    if (day.dayOfWeek() == Qt::Sunday && !today) return 0;
    const int batches =
        options.minBatchesPerDay + pick(random, options.maxBatchesPerDay - options.minBatchesPerDay + 1);
    return day.dayOfWeek() >= Qt::Saturday ? batches * 6 / 10 : batches;
}

const QList<const MixDesign*>& concreteMixes() {
    static const QList<const MixDesign*> mixes = [] {
        QList<const MixDesign*> list;
        for (const MixDesign& design : mixDesigns())
            if (design.msx == kCurrentMixSet && !design.isMortar()) list << &design;
        return list;
    }();
    return mixes;
}

// A load far enough off in one material (or in the water or admixture total) that its
// weighing error leaves the tolerance band.
Quantities outOfToleranceBias(Random& random) {
    Quantities bias{};
    const bool up = random.next() < 0.5;
    const double extra = random.next();
    switch (pick(random, 5)) {
    case 0:
        bias[G1] = (up ? 1 : -1) * (4.5 + 2 * extra);
        break;
    case 1:
        bias[S1] = (up ? 1 : -1) * (4.5 + 2 * extra);
        break;
    case 2:
        bias[C1] = up ? 3.0 + extra : -2.0 - extra;
        break;
    case 3:
        bias[W1] = bias[W2] = up ? 2.5 + extra : -3.5 - extra;
        break;
    default:
        bias[AD1] = bias[AD2] = (up ? 1 : -1) * (4.5 + 2 * extra);
        break;
    }
    return bias;
}

PlannedLoad planLoad(Random& random) {
    PlannedLoad load;
    const double size = random.next();
    if (size < 0.10) {
        load.size = 1;
        load.m3 = 1.0 + 0.5 * pick(random, 5);
    } else if (size < 0.55) {
        load.size = 2;
        load.m3 = random.next() < 0.8 ? 3.0 : 2.5;
    } else if (size < 0.85) {
        load.size = 3;
        load.m3 = 2.0;
    } else {
        load.size = 4;
        load.m3 = 1.5;
    }
    load.produced = load.size;
    load.customer = &customers()[pick(random, static_cast<int>(customers().size()))];
    load.site = &load.customer->sites[pick(random, static_cast<int>(load.customer->sites.size()))];
    load.mix = random.next() < 0.8 ? &mixDesign(load.site->mixCode)
                                   : concreteMixes()[pick(random, static_cast<int>(concreteMixes().size()))];
    load.truck = 1 + pick(random, kTruckCount);
    if (random.next() < kOutOfToleranceShare) load.bias = outOfToleranceBias(random);
    return load;
}

// What the panel sets: the design times the volume, the aggregates and sands raised by
// their surface moisture and the mixing water lowered by the same amount.
Quantities setQuantities(const MixDesign& mix, double m3, const TimeBand& band) {
    Quantities set{};
    for (std::size_t m = 0; m < MaterialCount; ++m)
        set[m] = mix.perM3[m] * m3;
    const std::array<std::pair<Material, double>, 4> moistures{
        {{G1, band.smg1}, {G2, band.smg2}, {S1, band.sms1}, {S2, band.sms2}}};
    double surfaceWater = 0;
    for (const auto& [material, moisture] : moistures) {
        const double wet = set[material] * (1 + moisture / 100);
        surfaceWater += wet - set[material];
        set[material] = wet;
    }
    set[W1] = std::max(0.0, set[W1] - surfaceWater);
    for (std::size_t m = 0; m < MaterialCount; ++m)
        set[m] = roundTo(set[m], weighingStep(m));
    return set;
}

Quantities weighedQuantities(const Quantities& set, const Quantities& bias, Random& random) {
    Quantities weighed{};
    for (std::size_t m = 0; m < MaterialCount; ++m) {
        const double deviation = scatter(random, kScatter[m]) + bias[m];
        weighed[m] = roundTo(set[m] * (1 + deviation / 100), weighingStep(m));
    }
    return weighed;
}

std::optional<double> moistureMeter(const TimeBand& band, Random& random) {
    const double reading = random.next();
    if (reading < 0.03) return std::nullopt;
    if (reading < 0.09) return 0.0;
    return std::round((band.sms1 + scatter(random, 0.6)) * 10);
}

} // namespace

int batchCounter(int index, int size) {
    if (index == size) return 11 * size;
    return index == 1 ? 1 : 10 * index + size;
}

std::vector<SimBatch> simulateDay(int unit, const QDate& day, bool today, const ProductionOptions& options,
                                  std::uint64_t seed) {
    SeededRandom random(daySeed(seed, day, unit));
    const int target = batchesOn(day, today, options, random);
    if (target == 0) return {};

    std::vector<PlannedLoad> loads;
    for (int planned = 0; planned < target; planned += loads.back().size)
        loads.push_back(planLoad(random));
    if (today) {
        PlannedLoad open = planLoad(random);
        if (open.size == 1) {
            open.size = 2;
            open.m3 = 3.0;
        }
        open.produced = open.size - 1;
        loads.push_back(open);
    }

    // Batch times: a short pause between the batches of a load, a longer and more
    // irregular one between loads, the whole stretched over the working day.
    std::vector<double> gaps;
    for (const PlannedLoad& load : loads)
        for (int index = 1; index <= load.produced; ++index)
            gaps.push_back(index == 1 ? 2.0 + 2.0 * random.next() : 0.8 + 0.4 * random.next());
    double totalGap = 0;
    for (const double gap : gaps)
        totalGap += gap;
    const double secondsPerGap = kDaySpanSeconds / totalGap;

    std::vector<SimBatch> batches;
    batches.reserve(gaps.size());
    double elapsed = 0;
    for (std::size_t l = 0; l < loads.size(); ++l) {
        const PlannedLoad& load = loads[l];
        for (int index = 1; index <= load.produced; ++index) {
            elapsed += gaps[batches.size()];
            SimBatch batch;
            batch.unit = unit;
            batch.date = day;
            batch.time = QTime(0, 0).addSecs(kDayStartSeconds + static_cast<int>(elapsed * secondsPerGap));
            batch.number = static_cast<int>(batches.size()) + 1;
            batch.loadSerial = static_cast<int>(l) + 1;
            batch.indexInLoad = index;
            batch.bcnt = batchCounter(index, load.size);
            batch.mix = load.mix;
            batch.customer = load.customer;
            batch.site = load.site;
            batch.truck = load.truck;
            batch.m3 = load.m3;
            batch.band = &timeBandAt(unit, batch.time.hour() * 100 + batch.time.minute());
            batch.ssms1 = moistureMeter(*batch.band, random);
            batch.set = setQuantities(*load.mix, load.m3, *batch.band);
            batch.weighed = weighedQuantities(batch.set, load.bias, random);
            batch.mixtime = load.mix->strength >= 30 ? 45 : 40;
            batch.air = std::round((4.5 + scatter(random, 0.6)) * 10) / 10;
            batches.push_back(batch);
        }
    }
    return batches;
}

} // namespace tovrel::sim
