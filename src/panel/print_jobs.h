#pragma once

#include "platform/report/report_rows.h"
#include "platform/report/report_values.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tovrel {
class WorkFolder;
struct RunState;
} // namespace tovrel

namespace tovrel::panel {

class PanelSession;

// The layouts of the panel-status prints.
inline const QString kDayDesignLayout = QStringLiteral("supPRT"); // what the designer opens
inline const QString kRawMaterialLayout = QStringLiteral("SUPPRT1");
inline const QString kErrorRateLayout = QStringLiteral("OCHAPRT");
// The picture of the day's errors that the error-rate and day reports show.
inline const QString kDayErrorChartFile = QStringLiteral("excel/ocha_chart.png");

// A report ready for its preview or print dialog.
struct PrintJob {
    QString layout;
    report::ReportRows rows;
    report::ReportValues values;
};

// The day report of the data kind: "A" takes the layout beginning with "A".
QString dayLayout(const QString& kind);
// The run values the day and period reports read: company, unit, date_from, date_to.
report::ReportValues dayValues(const RunState& state, const QDate& from, const QDate& to);
// The run values the error-rate report reads: company, unit, the day, tot_m3, cnt_bat, ocha_cnt.
report::ReportValues errorRateValues(const RunState& state, const QDate& day);

// "자료인쇄(A4)": the work date's rows collected into s_chul, which stays open for the next
// print: after a collection that stopped, the job holds what s_chul still has, if anything.
PrintJob dayPrintJob(PanelSession& session, const QDate& workDate);
// The same for a report written at once (the web view's download): nullopt when the
// collection stopped.
std::optional<PrintJob> collectedDayPrintJob(PanelSession& session, const QDate& workDate);
// "원재료인쇄": the raw-material totals of the period. s_chul1 is let go once its rows are
// taken; nullopt when the collector stopped (its message shown).
std::optional<PrintJob> rawMaterialPrintJob(PanelSession& session, const QDate& from, const QDate& to);
// "오차율인쇄": the loads outside the bands of the work date; nullopt when it stopped.
std::optional<PrintJob> errorRatePrintJob(PanelSession& session, const QDate& workDate);
// "거래처별인쇄": the current unit's form (hogi_prt 0) on the day's weighed batches in s_chul2.
void gatherPerCustomer(PanelSession& session, const QDate& workDate);
// "거래처별인쇄(1+2)": both units' form (hogi_prt 1). The earlier s_chul2 is let go first (the
// import rewrites its file); kind "A" imports from the panel servers, any other reconnects
// and imports from the QC database. A table that cannot be opened is shown as "작업중지".
void gatherPerCustomerBothUnits(PanelSession& session, const QDate& workDate);

} // namespace tovrel::panel
