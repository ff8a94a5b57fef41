#pragma once

#include "cli/headless_panel.h"
#include "cli/headless_qc.h"
#include "web/plant_reader.h"

#include <QTemporaryDir>

namespace tovrel {

class Clock;
class Dialogs;

// The plant of a working folder as the web view reads it: the panel-status and QC routines
// opened as the stations open them, the grids as the stations' grid models show them, the
// charts and reports as the stations draw and print them.
class ServedPlant final : public web::PlantReader {
public:
    // A plant read on the working folder's settings, or on other ones (one plant at the head
    // office), its work tables in `workdir`. Throws RunOpenError when a connection cannot
    // be opened.
    ServedPlant(const QString& workdir, const Settings& settings, Dialogs& dialogs, const Clock& clock);

    QString plantName() const override;
    // The name the pages show, where the settings' company is not the plant's own.
    void setPlantName(const QString& name) { m_plantName = name; }
    QDate today() const override;
    web::Reading<web::PlantDay> day(const QDate& day, int unit) override;
    web::Reading<web::QcDay> qcDay(const QDate& day, int unit) override;
    std::optional<printpipe::ListenerState> pipeline() override;
    web::Reading<QByteArray> errorChartSvg(const QDate& day, int unit) override;
    web::Reading<QByteArray> truckChartSvg(const QDate& day, int unit) override;
    web::Reading<QByteArray> dayReportPdf(const QDate& day, int unit) override;
    web::Reading<QByteArray> errorRatePdf(const QDate& day, int unit) override;

private:
    // The QC day's production query; the failure's text, or empty.
    QString queryQc(const QDate& day, int unit);

    QString m_plantName;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    QTemporaryDir m_scratch; // the panel routines' work tables, apart from the station's
    HeadlessPanel m_panel;
    HeadlessQc m_qc;
    QTemporaryDir m_reports; // where a report is written before it is sent
};

} // namespace tovrel
