#pragma once

#include "printpipe/bin_matrix.h"
#include "printpipe/correction_readings.h"
#include "printpipe/materials.h"
#include "printpipe/panel_batch_line.h"

#include <optional>
#include <variant>

namespace tovrel::printpipe {

// A mix design's surface-dry amounts per m³ of clean materials, kg, under mdesign's column
// names: G1 `g25`, G2 `g40`, G3 `g19`, G4 `g13`, S1 `sand`, S2 `sand2`, cements, waters and
// admixtures AD1–AD5 `adm`–`adm4`. A mix set without rows gives all zeros.
struct DesignAmounts {
    double g25 = 0, g40 = 0, g19 = 0, g13 = 0;
    double sand = 0, sand2 = 0;
    double cement = 0, cement2 = 0, cement3 = 0;
    double water = 0, water2 = 0;
    double adm = 0, adm1 = 0, adm2 = 0, adm3 = 0, adm4 = 0;
};

// What a field mix correction worked out, per m³ of concrete.
struct FieldMix {
    CorrectionReadings readings;     // the readings it ran with
    BinAmounts exact;                // surface-dry kg to weigh from each bin (100·x)
    BinAmounts dry;                  // `exact` rounded to whole kg
    BinAmounts surfaceWater;         // `dry` × the bin's moisture / 100
    double totalSurfaceWater = 0;    // the sum of `surfaceWater`
    double availableWater = 0;       // water + water2 − the total surface water (one decimal)
    double w1Split = 0, w2Split = 0; // the available water split water : water2, one decimal
    double sludgeWater = 0;          // W2 × SL / 100 (one decimal) added to W1; 0 when SL is 0
    // Corrected G1–G4, S1, S2: `exact` plus its surface water (one decimal), whole kg.
    // W1 = w1Split, or w1Split + sludgeWater in whole kg when SL is not 0; W2 = w2Split.
    // C1–C3 and AD1–AD5 as the design gives them.
    MaterialAmounts perM3;
};

// `현장배합보정`: the amounts to weigh per m³ so that a batch of `design` receives the
// design amounts from bins that are neither clean nor dry. The readings are those of
// `readingsInUse` for `band` (empty when the batch time lies in no time band) and `previous`;
// `previous` then holds the readings this run used, for the next. One `previous` serves a
// plant's run and both modes, "da" following "ds" for each batch line. Refused when the
// bins' contents give no amounts; the readings pass to `previous` all the same.
std::variant<FieldMix, BinRefusal> 현장배합보정(CorrectionMode mode, const PanelBatchLine& batch,
                                                const std::optional<CorrectionReadings>& band,
                                                const DesignAmounts& design, CorrectionReadings& previous);

// The amounts of a batch of `volume` m³: every amount per m³ times the volume, unrounded.
MaterialAmounts batchAmounts(const MaterialAmounts& perM3, double volume);

} // namespace tovrel::printpipe
