#pragma once

#include <QDate>

namespace tovrel::bench {

// The data sets are made as of a fixed day, so every machine measures the same rows.
inline const QDate kDataSetToday(2025, 6, 27); // a Friday
// The day the day query and the save work on: a full weekday of the large plant.
inline const QDate kQueryDay(2025, 6, 26);

} // namespace tovrel::bench
