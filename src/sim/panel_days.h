#pragma once

#include "sim/production.h"

#include <QDate>

#include <span>

namespace tovrel::sim {

class SqliteFile;

// Writes one day of one unit into that unit's panel server: the day table "batch" +
// yyyymmdd, one row per batch with the weighed and the set quantities side by side.
void writePanelDay(SqliteFile& panel, int unit, const QDate& day, std::span<const SimBatch> batches);

} // namespace tovrel::sim
