/*
 * Lists the materials, names their columns and tells what kind a row is. The numeric value of a
 * BatchRecordMaterial is the index into the name list, so the enum, kAll and weighedNames() must
 * keep the same order and length. A row's kind is not stored apart but worked out from its g5.
 */
#include "panel/day_row.h"

#include <QStringList>

namespace tovrel::panel {
namespace {

// An entry forgotten here would still compile: the array would be filled up with value 0, which is
// G1 a second time.
constexpr std::array<BatchRecordMaterial, kMaterialCount> kAll = {
    BatchRecordMaterial::G1,  BatchRecordMaterial::G2,  BatchRecordMaterial::G3,  BatchRecordMaterial::G4,
    BatchRecordMaterial::S1,  BatchRecordMaterial::S2,  BatchRecordMaterial::S3,  BatchRecordMaterial::S4,
    BatchRecordMaterial::C1,  BatchRecordMaterial::C2,  BatchRecordMaterial::C3,  BatchRecordMaterial::C4,
    BatchRecordMaterial::C5,  BatchRecordMaterial::W1,  BatchRecordMaterial::W2,  BatchRecordMaterial::W3,
    BatchRecordMaterial::W4,  BatchRecordMaterial::W5,  BatchRecordMaterial::AD1, BatchRecordMaterial::AD2,
    BatchRecordMaterial::AD3, BatchRecordMaterial::AD4, BatchRecordMaterial::AD5, BatchRecordMaterial::AD6,
    BatchRecordMaterial::AD7,
};

const QStringList& weighedNames() {
    static const QStringList names = {"g1",  "g2",  "g3",  "g4",  "s1",  "s2",  "s3", "s4", "c1",
                                      "c2",  "c3",  "c4",  "c5",  "w1",  "w2",  "w3", "w4", "w5",
                                      "ad1", "ad2", "ad3", "ad4", "ad5", "ad6", "ad7"};
    return names;
}

} // namespace

std::span<const BatchRecordMaterial> allMaterials() {
    return kAll;
}

QString weighedColumn(BatchRecordMaterial material) {
    // For example C1 has the value 8, and names[8] is "c1".
    return weighedNames()[static_cast<qsizetype>(material)];
}

QString setColumn(BatchRecordMaterial material) {
    return u's' + weighedColumn(material);
}

RowKind DayRow::kind() const {
    // A null g5 counts as 0. The cast drops any fraction, and whatever is not 1, 2 or 3 after it
    // is a batch.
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
