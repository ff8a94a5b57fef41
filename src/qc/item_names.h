#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <span>
#include <utility>

namespace tovrel::qc {

// The densities the sand-aggregate ratio divides by; 0 when the item-names row has none.
struct Densities {
    double s1m = 0; // sand S1
    double s2m = 0; // sand S2
    double g1m = 0; // coarse aggregate, all of G1 to G3
};

// The first row of the item-names table headers: the printed names of the materials and of
// the four spare values (also the captions of the grid's spare columns) and the densities.
// The further densities g2m … s4m of the table are not used.
struct ItemNames {
    QString g1, g2, s1, s2, w1, w2, c1, c2, c3, ad1, ad2, ad3, ad4;
    QString spare1, spare2, spare3, spare4;
    Densities densities;

    // The 17 names by column, in table order: g1, g2, s1, s2, w1, w2, c1 … c3, ad1 … ad4,
    // spare1 … spare4.
    using NameColumn = std::pair<const char*, QString ItemNames::*>;
    static std::span<const NameColumn> nameColumns();
    // The three densities by column: s1m, s2m, g1m.
    using DensityColumn = std::pair<const char*, double Densities::*>;
    static std::span<const DensityColumn> densityColumns();
};

// The 17 names (blanks trimmed) and three densities under their column names, in table
// order: what the change log compares.
QList<std::pair<QString, QVariant>> loggedValues(const ItemNames& names);

} // namespace tovrel::qc
