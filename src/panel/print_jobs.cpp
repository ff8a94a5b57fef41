/*
 * Turns a work date or period into print jobs, each a layout name, the report rows and the named
 * values. A collector first fills a working table in the session's LocalTables, and the job then
 * finds that table by its alias. The error-rate job takes its rows from the session instead, and
 * the per-customer routines return no job but leave their table open under kCustomerAlias.
 */
#include "panel/print_jobs.h"

#include "panel/collectors.h"
#include "panel/panel_import.h"
#include "panel/panel_session.h"
#include "platform/core/dialogs.h"
#include "platform/localtable/table_error.h"
#include "platform/paths/work_folder.h"
#include "shell/run_state.h"

namespace tovrel::panel {
namespace {

CollectorRun collectorRun(PanelSession& session) {
    PanelContext& context = session.context();
    return {context.state,   context.connections, context.reconnect,
            context.dialogs, context.work,        session.workingTables()};
}

} // namespace

QString dayLayout(const QString& kind) {
    return kind == u"A" ? QStringLiteral("ASUPPRT") : QStringLiteral("SUPPRT");
}

report::ReportValues dayValues(const RunState& state, const QDate& from, const QDate& to) {
    return {{"company", state.회사명}, {"unit", state.v_bp}, {"date_from", from}, {"date_to", to}};
}

// The three totals are read from the run, so PanelSession::errorRateData must have set them first.
// One day fills both ends of the period.
report::ReportValues errorRateValues(const RunState& s, const QDate& day) {
    return {{"company", s.회사명}, {"unit", s.v_bp},       {"date_from", day},      {"date_to", day},
            {"tot_m3", s.tot_m3},  {"cnt_bat", s.cnt_bat}, {"ocha_cnt", s.ocha_cnt}};
}

namespace {

// The day report on what s_chul holds, if anything.
PrintJob dayJobOf(CollectorRun& run, const QDate& workDate) {
    // Slot 0 means the alias is not open; the job then has a layout and values but no rows.
    const int slot = run.tables.slotOf(kDayAlias);
    return {dayLayout(run.state.구분),
            slot ? report::ReportRows::fromTable(run.tables.at(slot)) : report::ReportRows(),
            dayValues(run.state, workDate, workDate)};
}

} // namespace

// The collector's outcome is ignored: if it stops, the job still carries whatever s_chul holds,
// where collectedDayPrintJob gives no job.
PrintJob dayPrintJob(PanelSession& session, const QDate& workDate) {
    CollectorRun run = collectorRun(session);
    (void)파일유무검사(run, workDate);
    return dayJobOf(run, workDate);
}

std::optional<PrintJob> collectedDayPrintJob(PanelSession& session, const QDate& workDate) {
    CollectorRun run = collectorRun(session);
    if (!파일유무검사(run, workDate)) return std::nullopt;
    return dayJobOf(run, workDate);
}

std::optional<PrintJob> rawMaterialPrintJob(PanelSession& session, const QDate& from, const QDate& to) {
    CollectorRun run = collectorRun(session);
    if (!파일유무검사2(run, from, to)) return std::nullopt;
    const int slot = run.tables.slotOf(kPeriodAlias);
    PrintJob job{kRawMaterialLayout, report::ReportRows::fromTable(run.tables.at(slot)),
                 dayValues(run.state, from, to)};
    // Closed only after the job has taken its rows, as the slot no longer stands for this table
    // afterwards.
    run.tables.close(slot);
    return job;
}

std::optional<PrintJob> errorRatePrintJob(PanelSession& session, const QDate& workDate) {
    std::optional<localtable::TableData> rows = session.errorRateData(workDate);
    if (!rows) return std::nullopt;
    return PrintJob{kErrorRateLayout, report::ReportRows::fromData(std::move(*rows)),
                    errorRateValues(session.state(), workDate)};
}

void gatherPerCustomer(PanelSession& session, const QDate& workDate) {
    session.state().hogi_prt = 0;
    CollectorRun run = collectorRun(session);
    (void)파일유무검사3(run, workDate);
}

void gatherPerCustomerBothUnits(PanelSession& session, const QDate& workDate) {
    PanelContext& context = session.context();
    RunState& state = context.state;
    state.hogi_prt = 1;
    localtable::LocalTables& tables = session.workingTables();
    // An earlier customer table is closed first, so that a run stopping at a return below leaves
    // none of its rows under the alias.
    if (const int slot = tables.slotOf(kCustomerAlias)) tables.close(slot);
    const bool fromQc = state.구분 != u"A";
    if (fromQc) context.reconnect();
    // connck is tested only after a reconnect made here; for kind "A" it would tell of some
    // earlier connection.
    if (fromQc && state.connck != 0) return;
    const auto imported = 파일유무검사5(state, state.구분, workDate, context.connections,
                                        context.panelServers, context.work, context.dialogs);
    if (!imported) return;
    try {
        openWorkingTable(tables, imported->table, kCustomerAlias);
    } catch (const localtable::TableError& e) {
        context.dialogs.message(e.message(), QStringLiteral("작업중지"), Icon::Stop);
    }
}

} // namespace tovrel::panel
