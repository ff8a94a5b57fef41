/*
 * Turns a mix design into the amounts to weigh per m³. The readings are chosen first, the bins are
 * solved against the design, and each bin's surface water is then added to its aggregate and taken
 * off the design water, which is split between W1 and W2. Cements and admixtures pass through as
 * designed.
 */
#include "printpipe/field_mix.h"

#include "platform/text/number_field.h"

namespace tovrel::printpipe {
namespace {

// The order G1–G4, S1, S2 must match `binMoistures` and the first six PrintMaterial values,
// because the bin index is cast to a material below.
BinAmounts binDesign(const DesignAmounts& d) {
    return {d.g25, d.g40, d.g19, d.g13, d.sand, d.sand2};
}

BinAmounts binMoistures(const CorrectionReadings& r) {
    return {r.smg1, r.smg2, r.smg3, r.smg4, r.sms1, r.sms2};
}

} // namespace

std::variant<FieldMix, BinRefusal> 현장배합보정(CorrectionMode mode, const PanelBatchLine& batch,
                                                const std::optional<CorrectionReadings>& band,
                                                const DesignAmounts& design, CorrectionReadings& previous) {
    FieldMix mix;
    mix.readings = readingsInUse(mode, band, previous, batch);
    // Stored before solving, so that a refused batch hands its readings on too.
    previous = mix.readings;

    const BinAmounts designed = binDesign(design);
    const auto solved = solveBins(binMatrix(mix.readings, designed), designed);
    if (const auto* refusal = std::get_if<BinRefusal>(&solved)) return *refusal;
    const BinAmounts& x = std::get<BinAmounts>(solved);

    const BinAmounts moistures = binMoistures(mix.readings);
    for (std::size_t bin = 0; bin < kBinCount; ++bin) {
        mix.exact[bin] = 100 * x[bin];
        mix.dry[bin] = roundHalfAway(mix.exact[bin], 0);
        mix.surfaceWater[bin] = mix.dry[bin] * moistures[bin] / 100;
        mix.totalSurfaceWater += mix.surfaceWater[bin];
        // Starts from `exact`, not `dry`: 800.4 kg at 1.4 % moisture has 800 × 1.4 / 100 = 11.2 kg
        // of water and gives 811.6, so 812. Starting from 800 would give 811.
        mix.perM3[static_cast<PrintMaterial>(bin)] =
            roundHalfAway(mix.exact[bin] + roundHalfAway(mix.surfaceWater[bin], 1), 0);
    }

    const double designWater = design.water + design.water2;
    // The total is summed unrounded and rounded once here, so it can differ from the sum of the
    // rounded bin waters.
    mix.availableWater = designWater - roundHalfAway(mix.totalSurfaceWater, 1);
    // A design without water would divide by zero; both splits then stay 0.
    if (designWater != 0) {
        // With waters 120 and 40 and 48 kg of surface water, 112 is left: W1 gets 84 and W2 gets
        // 28.
        mix.w1Split = roundHalfAway(mix.availableWater * design.water / designWater, 1);
        mix.w2Split = roundHalfAway(mix.availableWater * design.water2 / designWater, 1);
    }
    double w1 = mix.w1Split;
    const double sl = mix.readings.hoy1;
    if (sl != 0) {
        mix.sludgeWater = roundHalfAway(mix.w2Split * sl / 100, 1);
        // Continuing with SL 5, 28 × 5 / 100 = 1.4 raises W1 from 84 to 85.4, rounded to 85. W2
        // stays 28.
        w1 = roundHalfAway(w1 + mix.sludgeWater, 0);
    }
    mix.perM3[PrintMaterial::W1] = w1;
    mix.perM3[PrintMaterial::W2] = mix.w2Split;

    mix.perM3[PrintMaterial::C1] = design.cement;
    mix.perM3[PrintMaterial::C2] = design.cement2;
    mix.perM3[PrintMaterial::C3] = design.cement3;
    mix.perM3[PrintMaterial::AD1] = design.adm;
    mix.perM3[PrintMaterial::AD2] = design.adm1;
    mix.perM3[PrintMaterial::AD3] = design.adm2;
    mix.perM3[PrintMaterial::AD4] = design.adm3;
    mix.perM3[PrintMaterial::AD5] = design.adm4;
    return mix;
}

MaterialAmounts batchAmounts(const MaterialAmounts& perM3, double volume) {
    MaterialAmounts out;
    for (PrintMaterial material : kMaterials)
        out[material] = perM3[material] * volume;
    return out;
}

} // namespace tovrel::printpipe
