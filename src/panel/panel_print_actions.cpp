#include "panel/panel_print_actions.h"

#include "panel/collectors.h"
#include "panel/customer_form.h"
#include "panel/day_print_dialog.h"
#include "panel/error_chart.h"
#include "panel/error_chart_view.h"
#include "panel/panel_import.h"
#include "panel/panel_session.h"
#include "platform/core/dialogs.h"
#include "platform/localtable/local_tables.h"
#include "platform/localtable/table_error.h"
#include "platform/paths/work_folder.h"
#include "platform/report/report_designer.h"
#include "platform/report/report_engine.h"
#include "platform/text/date_text.h"
#include "shell/plant_folders.h"
#include "shell/run_state.h"

#include <QPushButton>

namespace tovrel::panel {
namespace {

const QString kDayLayout = QStringLiteral("supPRT");

const QString kRawMaterialLayout = QStringLiteral("SUPPRT1");

// The run's local tables, where the collectors open their working tables.
localtable::LocalTables& workingTables(const PrintRequest& request) {
    localtable::LocalTables* tables = request.session.context().workingTables;
    // A session made without the run's tables (a tool, a test) keeps them here.
    static localtable::LocalTables own;
    return tables ? *tables : own;
}

CollectorRun collectorRun(const PrintRequest& request) {
    PanelContext& context = request.session.context();
    return {request.state,   context.connections, context.reconnect,
            request.dialogs, request.work,        workingTables(request)};
}

QString iconFolder(const PrintRequest& request) {
    return plantIconFolder(request.work);
}

// The windows the print actions open stand beside the screen, not in it: the
// per-customer forms disable the screen, which would disable a child window with it.
QWidget* windowBeside(const PrintRequest& request) {
    return request.screen ? request.screen->window() : nullptr;
}

report::ReportValues dayValues(const PrintRequest& request, const QDate& from, const QDate& to) {
    return {{"company", request.state.회사명},
            {"unit", request.state.v_bp},
            {"date_from", from},
            {"date_to", to}};
}

report::ReportValues dayValuesWithChart(const PrintRequest& request) {
    report::ReportValues values = dayValues(request, request.workDate, request.workDate);
    addDayErrorChart(request.session, request.state, request.work, request.workDate, values);
    return values;
}

// The day report of the data kind: "A" takes the layout beginning with "A".
QString dayLayout(const QString& kind) {
    return kind == u"A" ? QStringLiteral("ASUPPRT") : QStringLiteral("SUPPRT");
}

void openCustomerForm(const PrintRequest& request, bool bothUnits) {
    auto* form = new CustomerForm({request.state, workingTables(request), request.work, request.reports,
                                   request.dialogs, request.workDate, bothUnits, iconFolder(request)},
                                  windowBeside(request));
    form->show();
}

} // namespace

void printDayData(const PrintRequest& request) {
    CollectorRun run = collectorRun(request);
    (void)파일유무검사(run, request.workDate);
    // After a collection that stopped the dialog shows what s_chul still holds, if anything.
    localtable::LocalTables& tables = workingTables(request);
    const int slot = tables.slotOf(kDayAlias);
    const report::ReportRows rows =
        slot ? report::ReportRows::fromTable(tables.at(slot)) : report::ReportRows();
    auto* dialog =
        new DayPrintDialog(request.reports, dayLayout(request.state.구분), rows, dayValuesWithChart(request),
                           iconFolder(request), windowBeside(request));
    dialog->show();
}

void printRawMaterials(const PrintRequest& request) {
    CollectorRun run = collectorRun(request);
    if (!파일유무검사2(run, request.from, request.to)) return;
    const localtable::Table& totals = workingTables(request).at(kPeriodAlias);
    (void)request.reports.preview(kRawMaterialLayout, report::ReportRows::fromTable(totals),
                                  dayValues(request, request.from, request.to), request.screen);
}

void addDayErrorChart(const PanelSession& session, const RunState& state, const WorkFolder& work,
                      const QDate& day, report::ReportValues& values) {
    const std::vector<DayRow>& rows = session.page1().rows;
    if (rows.empty() || rows.front().date != day) return;
    const std::vector<LoadErrorPoint> points = loadErrorPoints(rows);
    if (points.empty()) return;
    const QString title = dateText(day) + QStringLiteral(" %1호기 재료별 계량오차").arg(state.v_bp);
    const QString path = writeErrorChartImage(points, title, work.path(kDayErrorChartFile));
    if (!path.isEmpty()) values.insert(QStringLiteral("chart"), path);
}

report::ReportValues errorRateValues(const RunState& s, const QDate& day) {
    return {{"company", s.회사명}, {"unit", s.v_bp},       {"date_from", day},      {"date_to", day},
            {"tot_m3", s.tot_m3},  {"cnt_bat", s.cnt_bat}, {"ocha_cnt", s.ocha_cnt}};
}

void printErrorRate(const PrintRequest& request) {
    std::optional<localtable::TableData> rows = request.session.errorRateData(request.workDate);
    if (!rows) return;
    report::ReportValues values = errorRateValues(request.state, request.workDate);
    addDayErrorChart(request.session, request.state, request.work, request.workDate, values);
    (void)request.reports.preview(kErrorRateLayout, report::ReportRows::fromData(std::move(*rows)), values,
                                  request.screen, report::PreviewWindow::Maximized);
}

void printPerCustomer(const PrintRequest& request) {
    request.state.hogi_prt = 0;
    CollectorRun run = collectorRun(request);
    (void)파일유무검사3(run, request.workDate);
    openCustomerForm(request, false);
}

void printPerCustomerBothUnits(const PrintRequest& request) {
    request.state.hogi_prt = 1;
    localtable::LocalTables& tables = workingTables(request);
    PanelContext& context = request.session.context();
    // The import rewrites the table the form reads: let the previous one go first.
    if (const int slot = tables.slotOf(kCustomerAlias)) tables.close(slot);
    const bool fromQc = request.state.구분 != u"A";
    if (fromQc) context.reconnect();
    if (!fromQc || request.state.connck == 0) {
        if (const auto imported =
                파일유무검사5(request.state, request.state.구분, request.workDate, context.connections,
                              context.panelServers, request.work, request.dialogs)) {
            try {
                openWorkingTable(tables, imported->table, kCustomerAlias);
            } catch (const localtable::TableError& e) {
                request.dialogs.message(e.message(), QStringLiteral("작업중지"), Icon::Stop);
            }
        }
    }
    openCustomerForm(request, true);
}

void enableCustomerPrints(QWidget& screen) {
    for (const char* name : {"customerPrint", "customerPrintPerUnit", "customerPrintBothUnits"})
        if (auto* button = screen.findChild<QPushButton*>(QLatin1String(name))) {
            button->show();
            button->setEnabled(true);
        }
}

void designDayLayout(const PrintRequest& request, std::function<void()> closed) {
    report::ReportDesigner* designer = request.reports.openDesigner(kDayLayout, {}, {}, request.screen);
    if (!designer) {
        closed();
        return;
    }
    QObject::connect(designer, &report::ReportDesigner::closed, designer, [closed] { closed(); });
}

} // namespace tovrel::panel
