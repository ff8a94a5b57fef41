/*
 * Ties each material to its column names and tells what kind of row a DayRow is. The column names
 * are looked up by the enum's value, so the lists here and the enum must keep the same order.
 */
#include "panel/day_row.h"

#include <QStringList>

namespace tovrel::panel {
namespace {

// A material left out here would still compile: std::array fills the gap at the end with value 0,
// which is G1.
constexpr std::array<Material, kMaterialCount> kAll = {
    Material::G1,  Material::G2,  Material::G3,  Material::G4,  Material::S1,  Material::S2,  Material::S3,
    Material::S4,  Material::C1,  Material::C2,  Material::C3,  Material::C4,  Material::C5,  Material::W1,
    Material::W2,  Material::W3,  Material::W4,  Material::W5,  Material::AD1, Material::AD2, Material::AD3,
    Material::AD4, Material::AD5, Material::AD6, Material::AD7,
};

const QStringList& weighedNames() {
    static const QStringList names = {"g1",  "g2",  "g3",  "g4",  "s1",  "s2",  "s3", "s4", "c1",
                                      "c2",  "c3",  "c4",  "c5",  "w1",  "w2",  "w3", "w4", "w5",
                                      "ad1", "ad2", "ad3", "ad4", "ad5", "ad6", "ad7"};
    return names;
}

} // namespace

std::span<const Material> allMaterials() {
    return kAll;
}

QString weighedColumn(Material material) {
    return weighedNames()[static_cast<qsizetype>(material)];
}

QString setColumn(Material material) {
    return u's' + weighedColumn(material);
}

// The fraction is cut off, so 1.5 reads as 1. A null and any value other than 1, 2 or 3 mean a
// batch.
RowKind DayRow::kind() const {
    switch (static_cast<int>(g5.value_or(0))) {
    case 1:
        return RowKind::SetSum;
    case 2:
        return RowKind::WeighedSum;
    case 3:
        return RowKind::Error;
    default:
        return RowKind::Batch;
    }
}

} // namespace tovrel::panel
