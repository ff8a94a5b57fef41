#pragma once

#include "qc/batch_row.h"
#include "qc/item_names.h"
#include "qc/truck_row.h"

#include <optional>
#include <span>
#include <vector>

namespace tovrel::qc {

// A batch whose counter is a multiple of 11 (0 included) is the last batch of its truck
// load; a batch without a counter closes nothing.
bool closesLoad(const std::optional<double>& bcnt);

// The real surface moisture that stands in for a batch without a meter reading (null or 0),
// in tenths of a percent like a reading: the panel's set moisture, sms1 × 10. Null when the
// panel moisture is null too. The same data always gives the same value.
std::optional<double> filledSurfaceMoisture(const std::optional<double>& sms1);

// The day's batches, in time order, summed per truck load. A truck row takes the texts,
// the panel values and the entered values of the load's last batch, the sums of its
// quantities (null when any batch of the load lacks the quantity) and the last batch's
// meter reading, filled from the panel when it has none (moistureOrigin Panel). `bno`, `cno` and `bcnt` stay
// empty, the derived columns 0, `ssms1` in tenths. Batches after the last complete load are dropped.
std::vector<TruckRow> sumPerTruck(std::span<const BatchRow> batches);

// The grid's rows of the day query: the truck loads with their derived values.
std::vector<TruckRow> productionTrucks(std::span<const BatchRow> batches, const Densities& densities);

} // namespace tovrel::qc
