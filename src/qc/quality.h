#pragma once

#include "qc/item_names.h"
#include "qc/truck_row.h"

namespace tovrel::qc {

// The truck row's real surface moisture as the meter stores it (tenths of a percent) made
// percent, kept to the two decimals the work table shows, then the derived values as in
// deriveFromPercent. A row without a real surface moisture keeps it null.
void deriveQuality(TruckRow& truck, const Densities& densities);

// Dry sand `s_gol1`, actual water `s_w1`, actual water-cement ratio `s_wc1` and actual
// sand-aggregate ratio `s_sa1` of a truck row whose `ssms1` is already percent:
//   s, g, w, c   the sums of sands, coarse aggregates, waters and cements of the row
//   sw           surface water of the sand, s × m / 100 (0 when it cannot be formed)
//   s_w1         w + sw, one decimal;             s_gol1   s − sw, one decimal
//   s_wc1        s_w1 / c × 100, two decimals; 0 when s_w1 or c is 0
//   s_sa1        absolute-volume ratio of dry sand (S1 less its surface water, S2 as
//                weighed) to dry sand and gravel, two decimals; 0 when s1+s2+g1+g2 is 0
// Without a real surface moisture all four are 0. A missing quantity leaves the values
// that use it null. A density of 0 (an item-names row left empty) makes s_sa1 0 instead of
// a division by zero.
void deriveFromPercent(TruckRow& truck, const Densities& densities);

} // namespace tovrel::qc
