#pragma once

#include "platform/core/random.h"
#include "printpipe/materials.h"

namespace tovrel::printpipe {

// How batch lines reach the plant printer (`prt` of etc1): with synthesized values in place
// of the panel's (`s_print`), or as the panel printed them (`데이타저장`, which still stores
// synthesized values but draws no AD5).
enum class PrintMode { Synthesized, Actual };

// The tolerance (percent) and scale increment of each material, as rand1 stores them:
// tolerance G1–G4 `g1`–`g4`, S1, S2 `s1`, `s2`, C1–C3 `c1`–`c3`, W1, W2 `w1`, `w2`,
// AD1–AD5 `ad1`–`ad5`; increment `eg1`–`eg4`, `es1`, `es2`, `ec1`–`ec3`, `ew1`, `ew2`,
// `ead1`–`ead5`.
struct ToleranceSettings {
    MaterialAmounts tolerance;
    MaterialAmounts increment;
    bool operator==(const ToleranceSettings&) const = default;
};

// The increment a material is snapped to: a stored 0 is 0.5 for the waters, and 0.02 for
// the admixtures when printing synthesized values; otherwise the stored one.
double incrementFor(PrintMaterial material, double stored, PrintMode mode);

// Decimals of a material's synthesized amount: C3 one, the admixtures two, the rest none.
int decimalsOf(PrintMaterial material);

// The synthesized amounts of one batch of `volume` m³, drawn with F_RAND from the per-m³
// amounts in the order G1–G4, S1, S2, C1–C3, W1, W2, AD1–AD5; in the actual print mode
// AD5 is not drawn and stays 0.
MaterialAmounts synthesizedAmounts(const MaterialAmounts& perM3, double volume,
                                   const ToleranceSettings& settings, PrintMode mode, Random& random);

} // namespace tovrel::printpipe
