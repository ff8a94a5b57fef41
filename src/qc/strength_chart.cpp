/*
 * Turns written truck rows into chart points and the mix codes to filter them by. Both functions
 * test and read rows through the same helpers, so over the same rows a listed code yields at least
 * one point.
 */
#include "qc/strength_chart.h"

#include <algorithm>
#include <set>

namespace tovrel::qc {

namespace {

// A row without `sno` counts as code 0; a fraction is cut off, 12.7 giving 12.
int mixCodeOf(const TruckRow& row) {
    return row.sno ? static_cast<int>(*row.sno) : 0;
}

bool hasTest(const TruckRow& row) {
    return row.n28t && *row.n28t > 0;
}

} // namespace

std::vector<StrengthPoint> strengthPoints(std::span<const TruckRow> written, std::optional<int> mixCode) {
    std::vector<StrengthPoint> points;
    for (const TruckRow& row : written) {
        if (!hasTest(row) || (mixCode && mixCodeOf(row) != *mixCode)) continue;
        StrengthPoint point{row.date, row.time, mixCodeOf(row), *row.n28t, {}};
        if (row.n28c && *row.n28c > 0) point.predicted = row.n28c;
        points.push_back(point);
    }
    // Stable, so rows of equal date and time keep their input order.
    std::stable_sort(points.begin(), points.end(), [](const StrengthPoint& a, const StrengthPoint& b) {
        return std::pair(a.date, a.time) < std::pair(b.date, b.time);
    });
    return points;
}

std::vector<int> strengthMixCodes(std::span<const TruckRow> written) {
    std::set<int> codes;
    for (const TruckRow& row : written)
        if (hasTest(row)) codes.insert(mixCodeOf(row));
    return {codes.begin(), codes.end()};
}

} // namespace tovrel::qc
