#pragma once

#include "sim/production.h"

#include <QDate>

#include <map>
#include <span>
#include <utility>

namespace tovrel::sim {

class SqliteFile;

// The plant's dispatch numbers the day's truck loads of both units in one series, by the
// time each load starts (unit 1 first at the same time): the serial both panels print.
class PlantSerials {
public:
    PlantSerials(std::span<const SimBatch> unit1, std::span<const SimBatch> unit2);
    int of(const SimBatch& batch) const { return m_serials.at({batch.unit, batch.loadSerial}); }

private:
    std::map<std::pair<int, int>, int> m_serials; // (unit, load of the unit) → serial
};

// Writes one day of one unit into that unit's panel server: the day table "batch" +
// yyyymmdd, one row per batch with the weighed and the set quantities side by side.
void writePanelDay(SqliteFile& panel, int unit, const QDate& day, std::span<const SimBatch> batches,
                   const PlantSerials& serials);

} // namespace tovrel::sim
