#pragma once

#include "platform/db/connections.h"
#include "qc/chart_mix_set.h"
#include "qc/item_names.h"
#include "qc/strength_chart.h"
#include "qc/truck_chart.h"
#include "qc/truck_row.h"

#include <QString>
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

namespace tovrel::qc {

class QcSession;

// The charts of the QC rows. Each returns a new chart that no view holds yet.
QChart* truckRatioChart(std::span<const TruckChartPoint> points, const QString& day);
QChart* truckMoistureChart(std::span<const TruckChartPoint> points, const QString& day);
QChart* strengthScatterChart(std::span<const StrengthPoint> points, const QString& mix);
QChart* strengthControlChart(std::span<const StrengthPoint> points, const QString& mix);

// The windows the QC screen opens: the day's trucks after a production query, the
// strength charts of the written data after a written-data query (with a mix filter).
charts::ChartWindow* openTruckCharts(std::vector<TruckChartPoint> points, const QString& day,
                                     Dialogs& dialogs, QWidget* parent);
charts::ChartWindow* openStrengthCharts(std::vector<TruckRow> written, Dialogs& dialogs, QWidget* parent);

// The chart button of the QC screen: the window that fits what the grid shows, or a message
// when it shows nothing yet. A mix set that cannot be read is said, and the trucks chart
// opens without its design lines.
charts::ChartWindow* openQcCharts(QcSession& session, const db::Connection& qc, Dialogs& dialogs,
                                  QWidget* parent);

} // namespace tovrel::qc
