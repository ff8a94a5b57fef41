/*
 * Carries out the print actions of the panel-status screen. An action gathers its data through the
 * session, adds the day's error chart where the report shows one, and passes the result to a
 * dialog, a preview, a PDF file or the customer form. The chart goes into the job's values, so it
 * has to be added before those are handed on. Dialogs and forms are shown without waiting, which
 * means the action returns while they are still open.
 */
#include "panel/panel_print_actions.h"

#include "panel/collectors.h"
#include "panel/customer_form.h"
#include "panel/day_print_dialog.h"
#include "panel/error_chart.h"
#include "panel/error_chart_view.h"
#include "panel/panel_session.h"
#include "platform/paths/work_folder.h"
#include "platform/report/report_designer.h"
#include "platform/report/report_engine.h"
#include "platform/text/date_text.h"
#include "shell/plant_folders.h"
#include "shell/run_state.h"

#include <QPushButton>

namespace tovrel::panel {
namespace {

// The windows the print actions open stand beside the screen, not in it: the
// per-customer forms disable the screen, which would disable a child window with it.
QWidget* windowBeside(const PrintRequest& request) {
    return request.screen ? request.screen->window() : nullptr;
}

// Expects the per-customer data to have been gathered already, because the form is given the
// session's working tables as they stand.
void openCustomerForm(const PrintRequest& request, bool bothUnits) {
    auto* form =
        new CustomerForm({request.state, request.session.workingTables(), request.work, request.reports,
                          request.dialogs, request.workDate, bothUnits, plantIconFolder(request.work)},
                         windowBeside(request));
    form->show();
}

} // namespace

void printDayData(const PrintRequest& request) {
    PrintJob job = dayPrintJob(request.session, request.workDate);
    addDayErrorChart(request.session, request.state, request.work, request.workDate, job.values);
    auto* dialog = new DayPrintDialog(request.reports, job.layout, job.rows, job.values,
                                      plantIconFolder(request.work), windowBeside(request));
    dialog->show();
}

bool writeDayDataPdf(const PrintRequest& request, const QString& pdf) {
    std::optional<PrintJob> job = collectedDayPrintJob(request.session, request.workDate);
    // Without a job nothing has been written, and the closing step below is skipped too.
    if (!job) return false;
    addDayErrorChart(request.session, request.state, request.work, request.workDate, job->values);
    // The result is kept instead of returned at once, so that the table is closed after a failed
    // write as well.
    const bool written = request.reports.writePdf(job->layout, job->rows, job->values, pdf);
    // No dialog keeps the rows: s_chul is let go, so the next collection can open it again.
    localtable::LocalTables& tables = request.session.workingTables();
    // Slot 0 means the alias is not open, and then there is nothing to close.
    if (const int slot = tables.slotOf(kDayAlias)) tables.close(slot);
    return written;
}

void printRawMaterials(const PrintRequest& request) {
    const std::optional<PrintJob> job = rawMaterialPrintJob(request.session, request.from, request.to);
    if (!job) return;
    (void)request.reports.preview(job->layout, job->rows, job->values, request.screen);
}

void addDayErrorChart(const PanelSession& session, const RunState& state, const WorkFolder& work,
                      const QDate& day, report::ReportValues& values) {
    const std::vector<DayRow>& rows = session.page1().rows;
    // The first row's date stands for the whole page. When page 1 shows another day the report
    // goes without a chart instead of getting that day's.
    if (rows.empty() || rows.front().date != day) return;
    const std::vector<LoadErrorPoint> points = loadErrorPoints(rows);
    if (points.empty()) return;
    const QString title = dateText(day) + QStringLiteral(" %1호기 재료별 계량오차").arg(state.v_bp);
    const QString path = writeErrorChartImage(points, title, work.path(kDayErrorChartFile));
    // An empty path means no image was written; the report then has no `chart` value at all.
    if (!path.isEmpty()) values.insert(QStringLiteral("chart"), path);
}

void printErrorRate(const PrintRequest& request) {
    std::optional<PrintJob> job = errorRatePrintJob(request.session, request.workDate);
    if (!job) return;
    addDayErrorChart(request.session, request.state, request.work, request.workDate, job->values);
    (void)request.reports.preview(job->layout, job->rows, job->values, request.screen,
                                  report::PreviewWindow::Maximized);
}

void printPerCustomer(const PrintRequest& request) {
    gatherPerCustomer(request.session, request.workDate);
    openCustomerForm(request, false);
}

void printPerCustomerBothUnits(const PrintRequest& request) {
    gatherPerCustomerBothUnits(request.session, request.workDate);
    openCustomerForm(request, true);
}

void enableCustomerPrints(QWidget& screen) {
    // These must match the object names given in PanelScreen::makeButtons. A button that is not
    // found is passed over.
    for (const char* name : {"customerPrint", "customerPrintPerUnit", "customerPrintBothUnits"})
        if (auto* button = screen.findChild<QPushButton*>(QLatin1String(name))) {
            button->show();
            button->setEnabled(true);
        }
}

void designDayLayout(const PrintRequest& request, std::function<void()> closed) {
    report::ReportDesigner* designer = request.reports.openDesigner(kDayDesignLayout, {}, {}, request.screen);
    // Without a designer there is no closing to wait for, so `closed` runs at once. The screen
    // restarts its timer in it and would otherwise stay without refreshes.
    if (!designer) {
        closed();
        return;
    }
    // The callback is captured by copy because this function returns long before the designer
    // closes. With the designer as context, the connection ends when it is destroyed.
    QObject::connect(designer, &report::ReportDesigner::closed, designer, [closed] { closed(); });
}

} // namespace tovrel::panel
