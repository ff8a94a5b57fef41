#include "printpipe/synthesized_amounts.h"

#include "printpipe/f_rand.h"

namespace tovrel::printpipe {

double incrementFor(PrintMaterial material, double stored, PrintMode mode) {
    if (stored != 0) return stored;
    switch (material) {
    case PrintMaterial::W1:
    case PrintMaterial::W2:
        return 0.5;
    case PrintMaterial::AD1:
    case PrintMaterial::AD2:
    case PrintMaterial::AD3:
    case PrintMaterial::AD4:
    case PrintMaterial::AD5:
        return mode == PrintMode::Synthesized ? 0.02 : stored;
    default:
        return stored;
    }
}

int decimalsOf(PrintMaterial material) {
    switch (material) {
    case PrintMaterial::C3:
        return 1;
    case PrintMaterial::AD1:
    case PrintMaterial::AD2:
    case PrintMaterial::AD3:
    case PrintMaterial::AD4:
    case PrintMaterial::AD5:
        return 2;
    default:
        return 0;
    }
}

MaterialAmounts synthesizedAmounts(const MaterialAmounts& perM3, double volume,
                                   const ToleranceSettings& settings, PrintMode mode, Random& random) {
    MaterialAmounts out;
    for (PrintMaterial material : kMaterials) {
        if (material == PrintMaterial::AD5 && mode == PrintMode::Actual) continue;
        out[material] =
            F_RAND(perM3[material], volume, settings.tolerance[material],
                   incrementFor(material, settings.increment[material], mode), decimalsOf(material), random);
    }
    return out;
}

} // namespace tovrel::printpipe
