#pragma once

#include <array>
#include <cstddef>

namespace tovrel::printpipe {

// The materials a print record carries, in the order the pipeline draws and prints them.
// The first six are also the six aggregate bins of the field mix correction.
enum class PrintMaterial { G1, G2, G3, G4, S1, S2, C1, C2, C3, W1, W2, AD1, AD2, AD3, AD4, AD5 };

inline constexpr std::size_t kMaterialCount = 16;
inline constexpr std::size_t kBinCount = 6;

inline constexpr std::array<PrintMaterial, kMaterialCount> kMaterials = {
    PrintMaterial::G1,  PrintMaterial::G2,  PrintMaterial::G3,  PrintMaterial::G4,
    PrintMaterial::S1,  PrintMaterial::S2,  PrintMaterial::C1,  PrintMaterial::C2,
    PrintMaterial::C3,  PrintMaterial::W1,  PrintMaterial::W2,  PrintMaterial::AD1,
    PrintMaterial::AD2, PrintMaterial::AD3, PrintMaterial::AD4, PrintMaterial::AD5};

constexpr std::size_t indexOf(PrintMaterial material) {
    return static_cast<std::size_t>(material);
}

// One number per material (kg, or percent for tolerances), 0 unless set.
struct MaterialAmounts {
    std::array<double, kMaterialCount> values{};

    double& operator[](PrintMaterial material) { return values[indexOf(material)]; }
    double operator[](PrintMaterial material) const { return values[indexOf(material)]; }
    bool operator==(const MaterialAmounts&) const = default;
};

} // namespace tovrel::printpipe
