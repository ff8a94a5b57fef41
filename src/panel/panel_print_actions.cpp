#include "panel/panel_print_actions.h"

#include "panel/panel_session.h"
#include "platform/core/dialogs.h"
#include "platform/report/report_designer.h"
#include "platform/report/report_engine.h"
#include "shell/run_state.h"

namespace tovrel::panel {
namespace {

const QString kDayLayout = QStringLiteral("supPRT");

void notReady(const PrintRequest& request, const QString& what) {
    request.dialogs.message(what + QStringLiteral("은(는) 아직 준비되지 않았습니다."));
}

} // namespace

void printDayData(const PrintRequest& request) {
    notReady(request, QStringLiteral("자료인쇄(A4)"));
}

void printRawMaterials(const PrintRequest& request) {
    notReady(request, QStringLiteral("원재료인쇄"));
}

report::ReportValues errorRateValues(const RunState& s, const QDate& day) {
    return {{"company", s.회사명}, {"unit", s.v_bp},       {"date_from", day},      {"date_to", day},
            {"tot_m3", s.tot_m3},  {"cnt_bat", s.cnt_bat}, {"ocha_cnt", s.ocha_cnt}};
}

void printErrorRate(const PrintRequest& request) {
    std::optional<localtable::TableData> rows = request.session.errorRateData(request.workDate);
    if (!rows) return;
    (void)request.reports.preview(kErrorRateLayout, report::ReportRows::fromData(std::move(*rows)),
                                  errorRateValues(request.state, request.workDate), request.screen,
                                  report::PreviewWindow::Maximized);
}

void printPerCustomer(const PrintRequest& request) {
    request.state.hogi_prt = 0;
    notReady(request, QStringLiteral("거래처별인쇄"));
}

void printPerCustomerBothUnits(const PrintRequest& request) {
    request.state.hogi_prt = 1;
    notReady(request, QStringLiteral("거래처별인쇄(1+2)"));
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
