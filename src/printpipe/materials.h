#pragma once

#include <array>
#include <cstddef>

namespace tovrel::printpipe {

// The materials a print record carries, in the order the pipeline draws and prints them.
// The first six are also the six aggregate bins of the field mix correction.
enum class Material { G1, G2, G3, G4, S1, S2, C1, C2, C3, W1, W2, AD1, AD2, AD3, AD4, AD5 };

inline constexpr std::size_t kMaterialCount = 16;
inline constexpr std::size_t kBinCount = 6;

inline constexpr std::array<Material, kMaterialCount> kMaterials = {
    Material::G1,  Material::G2,  Material::G3,  Material::G4, Material::S1, Material::S2,
    Material::C1,  Material::C2,  Material::C3,  Material::W1, Material::W2, Material::AD1,
    Material::AD2, Material::AD3, Material::AD4, Material::AD5};

constexpr std::size_t indexOf(Material material) {
    return static_cast<std::size_t>(material);
}

// One number per material (kg, or percent for tolerances), 0 unless set.
struct MaterialAmounts {
    std::array<double, kMaterialCount> values{};

    double& operator[](Material material) { return values[indexOf(material)]; }
    double operator[](Material material) const { return values[indexOf(material)]; }
    bool operator==(const MaterialAmounts&) const = default;
};

} // namespace tovrel::printpipe
