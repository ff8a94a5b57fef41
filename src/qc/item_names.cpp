/*
 * Ties each column name of the item-names table to the struct member that holds its value, so that
 * other code can walk the columns in a loop. Both tables have static storage, so the spans handed
 * out stay valid after the call.
 */
#include "qc/item_names.h"

#include <array>
#include <utility>

namespace tovrel::qc {

namespace {

// The size is fixed at 17: an entry removed without lowering it would leave a null name and a null
// member pointer at the end.
const std::array<ItemNames::NameColumn, 17> kNames = {
    std::pair{"g1", &ItemNames::g1},         std::pair{"g2", &ItemNames::g2},
    std::pair{"s1", &ItemNames::s1},         std::pair{"s2", &ItemNames::s2},
    std::pair{"w1", &ItemNames::w1},         std::pair{"w2", &ItemNames::w2},
    std::pair{"c1", &ItemNames::c1},         std::pair{"c2", &ItemNames::c2},
    std::pair{"c3", &ItemNames::c3},         std::pair{"ad1", &ItemNames::ad1},
    std::pair{"ad2", &ItemNames::ad2},       std::pair{"ad3", &ItemNames::ad3},
    std::pair{"ad4", &ItemNames::ad4},       std::pair{"spare1", &ItemNames::spare1},
    std::pair{"spare2", &ItemNames::spare2}, std::pair{"spare3", &ItemNames::spare3},
    std::pair{"spare4", &ItemNames::spare4},
};

const std::array<ItemNames::DensityColumn, 3> kDensities = {
    std::pair{"s1m", &Densities::s1m},
    std::pair{"s2m", &Densities::s2m},
    std::pair{"g1m", &Densities::g1m},
};

} // namespace

std::span<const ItemNames::NameColumn> ItemNames::nameColumns() {
    return kNames;
}

std::span<const ItemNames::DensityColumn> ItemNames::densityColumns() {
    return kDensities;
}

QList<std::pair<QString, QVariant>> loggedValues(const ItemNames& names) {
    QList<std::pair<QString, QVariant>> values;
    // Trimmed names keep blanks around a name from counting as a change.
    for (const auto& [column, member] : kNames)
        values.append({QString::fromLatin1(column), (names.*member).trimmed()});
    for (const auto& [column, member] : kDensities)
        values.append({QString::fromLatin1(column), names.densities.*member});
    return values;
}

} // namespace tovrel::qc
