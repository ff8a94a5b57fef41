#pragma once

#include <QString>
#include <optional>

namespace tovrel {

// The values a plant's basic data and item names can really hold. The entry formats say
// how many digits a box takes; these say which values make sense at a batch plant, so that
// a slip of the finger (a sand density of 0, which turns every actual S/A into 0.00) is
// refused before it reaches a record or a printout.
enum class Bound {
    Density,         // specific gravity of sand and aggregate
    MixCode,         // a mix design's code
    AggregateSize,   // maximum aggregate size, mm (0 for mortar)
    Strength,        // design strength, MPa
    Slump,           // slump or slump flow, cm
    AggregateAmount, // aggregate and sand, kg per m³
    CementAmount,    // cement, kg per m³
    WaterAmount,     // water, kg per m³
    AdmixtureAmount, // admixture, kg per m³
    ReclaimedWater,  // reclaimed-water ratio of a design, %
    SurfaceMoisture, // surface moisture of an aggregate or sand, %
    GradingShare,    // share of a bin's content that counts as another material, %
    SludgeRatio,     // sludge ratio, %
    Tolerance,       // tolerance range of a synthesized value, %
    Increment,       // last-digit increment of a synthesized value, kg
    LinesPerPage,    // lines per page of the listings
    StartBatch,      // start batch number of the listings
};

struct ValueRange {
    double low = 0;
    double high = 0;
    int decimals = 0; // how the range is written in the message
};

// The one table of bounds.
ValueRange valueRange(Bound bound);

// The refusal of a value outside its bounds, naming the field and the allowed range
// ("S밀도: 1.00 ~ 4.00 사이의 값을 입력하십시오."); nothing when the value is allowed.
std::optional<QString> outOfBounds(const QString& field, Bound bound, double value);

} // namespace tovrel
