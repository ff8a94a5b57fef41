#pragma once

#include "panel/error_chart.h"
#include "printpipe/listener_state.h"
#include "qc/truck_chart.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tovrel::web {

// A grid as a station shows it: its captions, each row's cell texts, and which cells the
// station marks (an error outside its band).
struct ShownGrid {
    QStringList captions;
    std::vector<QStringList> rows;
    std::vector<std::vector<int>> marked; // per row, the marked columns
};

// The day of a unit as the panel-status screen loads it.
struct PlantDay {
    QDate day;
    int unit = 1;
    double totalM3 = 0;
    int batches = 0;
    int errors = 0;
    ShownGrid outside; // the loads out of tolerance
    std::vector<panel::LoadErrorPoint> errorPoints;
};

// The QC day of a unit as the production query leaves it.
struct QcDay {
    QDate day;
    int unit = 1;
    ShownGrid trucks;
    std::vector<qc::TruckChartPoint> chart;
};

// What a reading gave, or why it gave nothing (the station's own words).
template <typename T> struct Reading {
    std::optional<T> value;
    QString error;
};

// Where the pages read a plant: the same run opening, connections and routines as the
// stations. One per plant; the server calls it on its own thread only.
class PlantReader {
public:
    virtual ~PlantReader() = default;

    // The plant's name for the page titles (the company of the settings).
    virtual QString plantName() const = 0;
    virtual QDate today() const = 0;
    virtual Reading<PlantDay> day(const QDate& day, int unit) = 0;
    virtual Reading<QcDay> qcDay(const QDate& day, int unit) = 0;
    // The print pipeline's state file; nullopt when there is none.
    virtual std::optional<printpipe::ListenerState> pipeline() = 0;
    // The day's charts as SVG documents: the weighing errors per material, the trucks' W/C and S/a.
    virtual Reading<QByteArray> errorChartSvg(const QDate& day, int unit) = 0;
    virtual Reading<QByteArray> truckChartSvg(const QDate& day, int unit) = 0;
    // The reports as PDF files, made by the report engine as the station prints them.
    virtual Reading<QByteArray> dayReportPdf(const QDate& day, int unit) = 0;
    virtual Reading<QByteArray> errorRatePdf(const QDate& day, int unit) = 0;
};

} // namespace tovrel::web
