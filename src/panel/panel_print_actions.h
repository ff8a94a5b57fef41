#pragma once

#include "panel/print_jobs.h"
#include "platform/report/report_values.h"

#include <QDate>
#include <QString>

#include <functional>

class QWidget;

namespace tovrel {
class Dialogs;
class WorkFolder;
struct RunState;
namespace report {
class ReportEngine;
}
} // namespace tovrel

namespace tovrel::panel {

class PanelSession;

// What a print action of the panel-status screen is given: the screen's dates, the
// routines and the report engine. The screen asks its question first and stops its timer
// around the action; afterwards it reloads page 1 and starts the timer again.
struct PrintRequest {
    PanelSession& session;
    RunState& state;
    Dialogs& dialogs;
    const WorkFolder& work;
    report::ReportEngine& reports;
    QDate workDate;
    QDate from, to;  // the query period
    QWidget* screen; // the parent of the dialogs, previews and forms
};

// "자료인쇄(A4)": the day's data, then the print dialog.
void printDayData(const PrintRequest& request);
// The same day report without its dialog, written to the PDF file `pdf`: false when the day's
// data could not be collected (its message shown) or the file was not written.
bool writeDayDataPdf(const PrintRequest& request, const QString& pdf);
// "원재료인쇄": the raw-material totals of the query period, previewed.
void printRawMaterials(const PrintRequest& request);
// The day's weighing errors per material drawn for the reports that show them (the value
// `chart`), from the session's page 1 when it holds that day; nothing otherwise.
void addDayErrorChart(const PanelSession& session, const RunState& state, const WorkFolder& work,
                      const QDate& day, report::ReportValues& values);
// "오차율인쇄": the loads outside the bands of the work date, previewed maximized.
void printErrorRate(const PrintRequest& request);
// "거래처별인쇄": the per-customer form of the current unit (hogi_prt 0).
void printPerCustomer(const PrintRequest& request);
// "거래처별인쇄(1+2)": the per-customer form of both units (hogi_prt 1).
void printPerCustomerBothUnits(const PrintRequest& request);
// Shows and enables the three customer-print buttons of the screen, which it keeps hidden
// and disabled: for a plant with two panels (the customer_prints setting).
void enableCustomerPrints(QWidget& screen);
// Right click on "자료인쇄(A4)" or "원재료인쇄": the supPRT layout in the designer;
// `closed` runs when the designer closes.
void designDayLayout(const PrintRequest& request, std::function<void()> closed);

} // namespace tovrel::panel
