/*
 * Turns the weighed quantities of a truck row and its sand moisture into the derived quality
 * values. deriveQuality first converts the moisture to percent and then hands over to
 * deriveFromPercent, which reads the quantities and writes only the derived members. After the
 * quantities or the percent change, deriveFromPercent alone can therefore be run again.
 */
#include "qc/quality.h"

#include "platform/text/number_field.h"

#include <initializer_list>

namespace tovrel::qc {

namespace {

using Number = OptionalNumber;

// Null when any term is null: a load with a missing quantity has no sum for it.
Number sum(std::initializer_list<Number> terms) {
    double total = 0;
    for (const Number& term : terms) {
        if (!term) return std::nullopt;
        total += *term;
    }
    return total;
}

Number rounded(const Number& value, int decimals) {
    return value ? Number(roundHalfAway(*value, decimals)) : std::nullopt;
}

bool isZero(const Number& value) {
    return value && *value == 0;
}

// S1 enters less its surface water, S2 as weighed.
Number sandAggregateRatio(const TruckRow& truck, double m, const Number& g, const Densities& densities) {
    if (isZero(sum({truck.s1, truck.s2, truck.g1, truck.g2}))) return 0.0;
    if (!truck.s1 || !truck.s2 || !g) return std::nullopt;
    if (densities.s1m == 0 || densities.s2m == 0 || densities.g1m == 0) return 0.0;
    const double drySand1 = *truck.s1 * (1 - m / 100);
    const double sand = drySand1 / densities.s1m + *truck.s2 / densities.s2m;
    const double all = sand + *g / densities.g1m;
    if (all == 0) return 0.0;
    return roundHalfAway(sand / all * 100, 2);
}

} // namespace

void deriveQuality(TruckRow& truck, const Densities& densities) {
    // Divides in place, 53 becoming 5.3, so a second call on the same row would divide again.
    if (truck.ssms1) truck.ssms1 = roundHalfAway(*truck.ssms1 / 10, 2);
    deriveFromPercent(truck, densities);
}

void deriveFromPercent(TruckRow& truck, const Densities& densities) {
    if (!truck.ssms1) {
        truck.s_gol1 = truck.s_w1 = truck.s_wc1 = truck.s_sa1 = 0.0;
        return;
    }
    const double m = *truck.ssms1;
    const Number s = sum({truck.s1, truck.s2, truck.s3});
    const Number g = sum({truck.g1, truck.g2, truck.g3});
    const Number w = sum({truck.w1, truck.w2, truck.w3});
    const Number c = sum({truck.c1, truck.c2, truck.c3});

    // With s 800, m 5, w 150 and c 380, the surface water is 40, s_gol1 760, s_w1 190 and s_wc1
    // 50.
    const double surfaceWater = s ? *s * m / 100 : 0;
    const Number actualWater = rounded(sum({w, surfaceWater}), 1);

    truck.s_gol1 = rounded(sum({s, -surfaceWater}), 1);
    truck.s_w1 = actualWater;
    // Zero is tested before null, so a c of 0 gives 0 even when the water is unknown.
    if (isZero(actualWater) || isZero(c))
        truck.s_wc1 = 0.0;
    else if (!actualWater || !c)
        truck.s_wc1 = std::nullopt;
    else
        truck.s_wc1 = roundHalfAway(*actualWater / *c * 100, 2);
    truck.s_sa1 = sandAggregateRatio(truck, m, g, densities);
}

} // namespace tovrel::qc
