/*
 * Turns the readings into a matrix of what each bin holds, then solves it for the amounts to draw
 * from the bins. binMatrix() fills the gravel-sand pairs first and derives the diagonal from them;
 * solveBins() checks that diagonal before eliminating on a copy, and reports a refusal as a value.
 */
#include "printpipe/bin_matrix.h"

#include <cmath>

namespace tovrel::printpipe {
namespace {

constexpr std::size_t kGravels = 4;
constexpr std::size_t kSands = 2;
constexpr std::size_t kFirstSand = kGravels;

// Shares are entered with two decimals; anything closer to zero than this is zero.
constexpr double kLeastShare = 1e-9;

PrintMaterial binOf(std::size_t index) {
    return static_cast<PrintMaterial>(index);
}

} // namespace

BinMatrix binMatrix(const CorrectionReadings& r, const BinAmounts& design) {
    // [sand][gravel]: the gravel's share in the sand's bin, and the sand's share in the
    // gravel's bin.
    const double gravelInSandBin[kSands][kGravels] = {{r.ejs1g1, r.ejs1g2, r.ejs1g3, r.ejs1g4},
                                                      {r.ejs2g1, r.ejs2g2, r.ejs2g3, r.ejs2g4}};
    const double sandInGravelBin[kSands][kGravels] = {{r.ejg1s1, r.ejg2s1, r.ejg3s1, r.ejg4s1},
                                                      {r.ejg1s2, r.ejg2s2, r.ejg3s2, r.ejg4s2}};
    BinMatrix a{};
    for (std::size_t s = 0; s < kSands; ++s) {
        const std::size_t sand = kFirstSand + s;
        for (std::size_t gravel = 0; gravel < kGravels; ++gravel) {
            // Both materials must be in the design; otherwise the pair stays 0 from the
            // initialization and its readings are ignored.
            if (design[gravel] == 0 || design[sand] == 0) continue;
            a[gravel][sand] = gravelInSandBin[s][gravel];
            a[sand][gravel] = sandInGravelBin[s][gravel];
        }
    }
    for (std::size_t bin = 0; bin < kBinCount; ++bin) {
        double foreign = 0;
        for (std::size_t material = 0; material < kBinCount; ++material)
            if (material != bin) foreign += a[material][bin];
        // Foreign shares of 3 and 2 leave 95. Readings that add up to more than 100 make this
        // negative, which solveBins() refuses.
        a[bin][bin] = 100 - foreign;
    }
    return a;
}

std::variant<BinAmounts, BinRefusal> solveBins(const BinMatrix& matrix, const BinAmounts& design) {
    for (std::size_t bin = 0; bin < kBinCount; ++bin)
        if (matrix[bin][bin] < kLeastShare)
            return BinRefusal{BinRefusal::Reason::OwnShareNotPositive, binOf(bin), matrix[bin][bin]};

    BinMatrix a = matrix;
    BinAmounts x = design;
    for (std::size_t p = 0; p < kBinCount; ++p) {
        // Copied first, because the division below turns a[p][p] itself into 1.
        const double pivot = a[p][p];
        if (std::fabs(pivot) < kLeastShare)
            return BinRefusal{BinRefusal::Reason::NoSolution, binOf(p), pivot};
        for (std::size_t column = 0; column < kBinCount; ++column)
            a[p][column] /= pivot;
        x[p] /= pivot;
        // Rows above p are cleared too, so no back substitution is needed and x holds the solution
        // after the last pivot.
        for (std::size_t row = 0; row < kBinCount; ++row) {
            if (row == p) continue;
            // Held apart since the loop sets a[row][p] to 0 while x[row] still needs the old
            // value.
            const double factor = a[row][p];
            for (std::size_t column = 0; column < kBinCount; ++column)
                a[row][column] -= factor * a[p][column];
            x[row] -= factor * x[p];
        }
    }
    return x;
}

} // namespace tovrel::printpipe
