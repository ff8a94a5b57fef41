#pragma once

#include "listings/day_batch.h"
#include "listings/listing_inputs.h"
#include "listings/listing_lines.h"
#include "platform/core/random.h"

#include <span>
#include <vector>

namespace tovrel::listings {

// One record of the synthesized listing worked out: the time band's readings it shows,
// the corrected amounts per m³ and the amounts drawn from them.
struct SupBatch {
    double mg1 = 0, mg2 = 0, ms1 = 0, ms2 = 0;
    double tg1 = 0, tg2 = 0, rs1 = 0, rs2 = 0;
    ListedAmounts perM3; // corrected aggregates and waters, design cements and admixtures
    ListedAmounts drawn; // the batch's synthesized amounts (m3: the record's)
};

// The design of the record's mix code in the mix file, else its first record (none: 0).
MixFileRow designFor(const std::vector<MixFileRow>& mixFile, double sno);

// The band of the record's time (none: every reading 0), the field correction of the
// design for the bins and the aggregates' surface water, the waters by the plant's water
// settings, and the draw of every amount within its tolerance. The bins' contents must
// leave each bin a positive share of its own material; where they do not, the design
// amounts are taken as the dry amounts.
// `bandStarts`: the inputs' bands' starts as hhmm, worked out once a listing by bandStarts().
std::vector<int> bandStarts(const std::vector<TimeBandRow>& bands);
SupBatch supBatch(const DayBatchRecord& record, const ListingInputs& inputs, std::span<const int> bandStarts,
                  Random& random);

// The truck's set sums: the per-m³ amounts (G1, G2, S1, S2, C1, C2 to whole kg; C3, W1,
// W2 to one decimal; admixtures to two) times the truck's listed m³.
ListedAmounts supSetSums(const ListedAmounts& perM3, double truckM3);

} // namespace tovrel::listings
