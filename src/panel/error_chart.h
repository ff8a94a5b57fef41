#pragma once

#include "panel/day_row.h"

#include <QString>
#include <span>
#include <vector>

namespace tovrel::panel {

// One load's weighing error of one material, as the error charts draw it.
struct LoadErrorPoint {
    int load = 0;     // 1, 2, … in the day's order
    int errorRow = 0; // the load's error row among the summarized rows (0-based)
    QString time;     // of the load's last batch
    QString truck;    // of the load's last batch
    BatchRecordMaterial material = BatchRecordMaterial::G1;
    double error = 0; // percent, as on the error row
    bool outside = false;
};

// The materials the charts show: those the error row carries on their own (W1 stands for
// the waters together, AD1 for the admixtures together) and that have a tolerance band.
std::span<const BatchRecordMaterial> chartedMaterials();
// "G1", "S2", "AD1" …; W1 and AD1 say that they stand for their group.
QString chartedMaterialName(BatchRecordMaterial material);

// The error of every charted material of every load of the day's summarized rows (as
// withLoadSummaries leaves them). A material the load did not use (its set sum 0) has no
// point: its error of 0 says nothing about the scale.
std::vector<LoadErrorPoint> loadErrorPoints(std::span<const DayRow> summarized);

} // namespace tovrel::panel
