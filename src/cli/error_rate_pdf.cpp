/*
 * Builds the report in a fixed order on one panel session: disp_chul loads the day, errorRateData
 * supplies the rows, addDayErrorChart completes the values, and writePdf lays out both. The first
 * of these checks to fail ends the run with its reason.
 */
#include "cli/error_rate_pdf.h"

#include "cli/headless_panel.h"

#include "panel/panel_print_actions.h"
#include "platform/core/status_text.h"
#include "platform/report/report_engine.h"

namespace tovrel {

QString writeErrorRatePdf(HeadlessPanel& panel, const QDate& day, Dialogs& dialogs, const Clock& clock,
                          const QString& pdf) {
    panel::PanelSession& session = panel.session();
    PlainStatusText status;
    // An empty status text is replaced, because returning it would tell the caller that the PDF
    // was written.
    if (!session.disp_chul(day, QStringLiteral("A"), status))
        return status.text().isEmpty() ? QStringLiteral("no connection to the QC database") : status.text();
    std::optional<localtable::TableData> rows = session.errorRateData(day);
    if (!rows) return QStringLiteral("the error-rate data could not be collected");
    report::ReportEngine reports(panel.work(), dialogs, clock);
    report::ReportValues values = panel::errorRateValues(panel.state(), day);
    panel::addDayErrorChart(session, panel.state(), panel.scratch(), day, values);
    if (!reports.writePdf(panel::kErrorRateLayout, report::ReportRows::fromData(std::move(*rows)), values,
                          pdf))
        return QStringLiteral("the error-rate report was not written");
    return {};
}

} // namespace tovrel
