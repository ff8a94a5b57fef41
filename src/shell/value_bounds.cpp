#include "shell/value_bounds.h"

#include <array>

namespace tovrel {
namespace {

struct BoundRow {
    Bound bound;
    ValueRange range;
};

// Each range lies within the column's entry format; where the format allows more than a
// plant has (a sand density of 0 or 99, a slump of 99 cm), the range is narrower.
constexpr std::array<BoundRow, 17> kBounds{{
    {Bound::Density, {1.0, 4.0, 2}},
    {Bound::MixCode, {1, 9999, 0}},
    {Bound::AggregateSize, {0, 80, 0}},
    {Bound::Strength, {0, 600, 0}},
    {Bound::Slump, {0, 80, 0}},
    {Bound::AggregateAmount, {0, 2000, 0}},
    {Bound::CementAmount, {0, 1000, 0}},
    {Bound::WaterAmount, {0, 400, 0}},
    {Bound::AdmixtureAmount, {0, 200, 0}},
    {Bound::ReclaimedWater, {0, 100, 0}},
    {Bound::SurfaceMoisture, {0, 20, 0}},
    {Bound::GradingShare, {0, 99.99, 2}},
    {Bound::SludgeRatio, {0, 30, 0}},
    {Bound::Tolerance, {0, 9.9, 1}},
    {Bound::Increment, {0, 9.99, 2}},
    {Bound::LinesPerPage, {10, 99, 0}},
    {Bound::StartBatch, {0, 999, 0}},
}};

} // namespace

ValueRange valueRange(Bound bound) {
    for (const BoundRow& row : kBounds)
        if (row.bound == bound) return row.range;
    return {};
}

std::optional<QString> outOfBounds(const QString& field, Bound bound, double value) {
    const ValueRange range = valueRange(bound);
    if (value >= range.low && value <= range.high) return std::nullopt;
    return QStringLiteral("%1: %2 ~ %3 사이의 값을 입력하십시오.")
        .arg(field, QString::number(range.low, 'f', range.decimals),
             QString::number(range.high, 'f', range.decimals));
}

} // namespace tovrel
