#pragma once

#include "platform/core/optional_number.h"
#include "qc/item_names.h"
#include "qc/truck_row.h"
#include "shell/mix_designs.h"

#include <QString>
#include <span>
#include <vector>

namespace tovrel::qc {

// One truck of the day as the trucks chart draws it: its actual W/C and S/A beside those of
// its mix design, and the real surface moisture beside the one set on the panel.
struct TruckChartPoint {
    int order = 0; // 1, 2, … in time order
    QString time;
    QString vehicle;
    int mixCode = 0;
    OptionalNumber wc, sa;             // percent; null when the truck has no real surface moisture
    OptionalNumber designWc, designSa; // percent; null when the mix set has no design of the code
    OptionalNumber realMoisture;       // percent
    OptionalNumber panelMoisture;      // percent
};

// The points of the day's truck rows (as the production query leaves them), in time order.
// A truck's design is the design of its own mix code in `mixSet` (no fallback to another
// code: a reference line of another mix would mislead); its W/C and S/A are worked out from
// the design's quantities per m³ the way a truck's are, with no surface water.
std::vector<TruckChartPoint> truckChartPoints(std::span<const TruckRow> trucks,
                                              std::span<const MixDesign> mixSet, const Densities& densities);

} // namespace tovrel::qc
