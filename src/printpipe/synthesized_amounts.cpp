#include "printpipe/synthesized_amounts.h"

#include "printpipe/f_rand.h"

namespace tovrel::printpipe {

double incrementFor(Material material, double stored, PrintMode mode) {
    if (stored != 0) return stored;
    switch (material) {
    case Material::W1:
    case Material::W2:
        return 0.5;
    case Material::AD1:
    case Material::AD2:
    case Material::AD3:
    case Material::AD4:
    case Material::AD5:
        return mode == PrintMode::Synthesized ? 0.02 : stored;
    default:
        return stored;
    }
}

int decimalsOf(Material material) {
    switch (material) {
    case Material::C3:
        return 1;
    case Material::AD1:
    case Material::AD2:
    case Material::AD3:
    case Material::AD4:
    case Material::AD5:
        return 2;
    default:
        return 0;
    }
}

MaterialAmounts synthesizedAmounts(const MaterialAmounts& perM3, double volume,
                                   const ToleranceSettings& settings, PrintMode mode, Random& random) {
    MaterialAmounts out;
    for (Material material : kMaterials) {
        if (material == Material::AD5 && mode == PrintMode::Actual) continue;
        out[material] =
            F_RAND(perM3[material], volume, settings.tolerance[material],
                   incrementFor(material, settings.increment[material], mode), decimalsOf(material), random);
    }
    return out;
}

} // namespace tovrel::printpipe
