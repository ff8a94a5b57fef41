/*
 * Orders the trucks by date and time and makes one point per truck, pairing its ratios with those
 * of its mix design. The design is poured into a TruckRow and run through deriveFromPercent, so
 * its ratios come from a truck row's own calculation.
 */
#include "qc/truck_chart.h"

#include "qc/quality.h"

#include <algorithm>

namespace tovrel::qc {

namespace {

// The design's quantities per m³ in the places of a truck's sums, dry (no surface water).
TruckRow designAsTruck(const MixDesign& design) {
    TruckRow row;
    row.g1 = design.g25, row.g2 = design.g40, row.g3 = design.g19;
    row.s1 = design.sand, row.s2 = design.sand2, row.s3 = 0.0;
    // A truck row has three cement places, so the third and fourth cement share the last: 40 and
    // 10 give 50.
    row.c1 = design.cement, row.c2 = design.cement2, row.c3 = design.cement3 + design.cement4;
    row.w1 = design.water, row.w2 = design.water2, row.w3 = 0.0;
    row.ssms1 = 0.0;
    return row;
}

} // namespace

std::vector<TruckChartPoint> truckChartPoints(std::span<const TruckRow> trucks,
                                              std::span<const MixDesign> mixSet, const Densities& densities) {
    // Pointers into `trucks` are sorted, which leaves the caller's rows in place and uncopied.
    std::vector<const TruckRow*> ordered;
    ordered.reserve(trucks.size());
    for (const TruckRow& truck : trucks)
        ordered.push_back(&truck);
    std::stable_sort(ordered.begin(), ordered.end(), [](const TruckRow* a, const TruckRow* b) {
        return std::pair(a->date, a->time) < std::pair(b->date, b->time);
    });

    std::vector<TruckChartPoint> points;
    points.reserve(ordered.size());
    for (const TruckRow* truck : ordered) {
        TruckChartPoint point;
        point.order = static_cast<int>(points.size()) + 1;
        point.time = truck->time;
        point.vehicle = truck->cn;
        point.mixCode = truck->sno ? static_cast<int>(*truck->sno) : 0;
        // `s_wc1` and `s_sa1` start at 0.0 in a new row and cannot show by themselves that a value
        // is missing; the moisture decides.
        if (truck->ssms1) {
            point.wc = truck->s_wc1;
            point.sa = truck->s_sa1;
        }
        point.realMoisture = truck->ssms1;
        point.panelMoisture = truck->sms1;
        const auto design = std::find_if(mixSet.begin(), mixSet.end(),
                                         [&](const MixDesign& d) { return d.code == point.mixCode; });
        // Without a matching design both reference values stay null.
        if (design != mixSet.end()) {
            TruckRow dry = designAsTruck(*design);
            deriveFromPercent(dry, densities);
            point.designWc = dry.s_wc1;
            point.designSa = dry.s_sa1;
        }
        points.push_back(point);
    }
    return points;
}

} // namespace tovrel::qc
