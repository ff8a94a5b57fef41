#pragma once

#include "printpipe/correction_readings.h"
#include "printpipe/materials.h"

#include <array>
#include <variant>

namespace tovrel::printpipe {

// One number per aggregate bin, in the order G1, G2, G3, G4, S1, S2.
using BinAmounts = std::array<double, kBinCount>;

// Percent of material i (row) in bin j (column), both in bin order; each column sums to 100.
using BinMatrix = std::array<std::array<double, kBinCount>, kBinCount>;

// The bin matrix of the readings for a design with these per-m³ amounts of G1–G4, S1, S2.
// A gravel's sand and a sand's gravel stand where the readings put them; a gravel never
// stands in another gravel's bin, nor a sand in the other sand's. A material the design
// does not use neither carries foreign material in its bin nor lies in any other bin, so
// its bin holds only itself. Each bin's own share is what the others leave of 100.
BinMatrix binMatrix(const CorrectionReadings& readings, const BinAmounts& design);

// Why the bins' contents give no amounts: a bin whose own share is 0 or below, or bins whose
// contents cannot be told apart (the elimination meets a zero pivot at `bin`).
struct BinRefusal {
    enum class Reason { OwnShareNotPositive, NoSolution };
    Reason reason = Reason::OwnShareNotPositive;
    PrintMaterial bin = PrintMaterial::G1;
    double share = 0; // the bin's own share, or the pivot the elimination met, percent

    bool operator==(const BinRefusal&) const = default;
};

// x with matrix · x = design, by Gauss–Jordan elimination with the diagonal as pivots in
// bin order (no pivot search); 100·x is then the surface-dry kg per m³ to weigh from each
// bin. Refused, never divided by zero, when a bin's own share is not positive or a pivot
// comes out zero.
std::variant<BinAmounts, BinRefusal> solveBins(const BinMatrix& matrix, const BinAmounts& design);

} // namespace tovrel::printpipe
