#pragma once

#include "panel/error_chart.h"

#include <QString>
#include <functional>
#include <span>
#include <vector>

class QChart;
class QWidget;

namespace tovrel {
class Dialogs;
namespace charts {
class ChartWindow;
}
} // namespace tovrel

namespace tovrel::panel {

// Called with the error row of the load whose point was clicked.
using LoadChosen = std::function<void(int errorRow)>;

// Every load's error per material, the tolerance band drawn at each material.
QChart* errorsByMaterialChart(std::span<const LoadErrorPoint> points, const QString& title,
                              const LoadChosen& chosen = {});
// One material's errors load by load over the day, with its band; outside points red.
QChart* errorTimelineChart(std::span<const LoadErrorPoint> points, BatchRecordMaterial material,
                           const QString& title, const LoadChosen& chosen = {});

// The panel-status screen's error charts: both charts in one window, the timeline's
// material chosen above it. A click on a point hands its load to `chosen`.
// The day's errors per material drawn into a PNG at `path`, for a report's image: the path,
// or empty when the file could not be written (the report then shows no picture).
QString writeErrorChartImage(std::span<const LoadErrorPoint> points, const QString& title,
                             const QString& path);

charts::ChartWindow* openErrorCharts(std::vector<LoadErrorPoint> points, const QString& title,
                                     Dialogs& dialogs, QWidget* parent, LoadChosen chosen);

} // namespace tovrel::panel
