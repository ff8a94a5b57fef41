#pragma once

#include "platform/report/report_rows.h"
#include "platform/report/report_values.h"

#include <QDialog>

class QLineEdit;

namespace tovrel::report {
class ReportEngine;
}

namespace tovrel::panel {

// The print dialog of the day report (caption "read_day", no title bar): the report's page
// count as it was when the dialog opened, its preview, all pages to the printer without a
// dialog, a page range, the printer set-up. Modeless: the screen goes on behind it. It
// keeps the rows it was opened with, so a later collection does not change what it prints.
class DayPrintDialog final : public QDialog {
public:
    static inline const QString kCaption = QStringLiteral("read_day");

    DayPrintDialog(report::ReportEngine& reports, QString layout, report::ReportRows rows,
                   report::ReportValues values, const QString& iconFolder, QWidget* parent = nullptr);

    QString layout() const { return m_layout; }
    // "전체페이지": the number of the report's last page, 0 when it could not be run.
    int pageCount() const;
    void setPageRange(int first, int last);

    void pressPreview();
    void pressPrintAll();
    void pressPrintRange();
    void pressPrinterSetup();
    void pressExit() { close(); }

private:
    report::ReportEngine& m_reports;
    QString m_layout;
    report::ReportRows m_rows;
    report::ReportValues m_values;
    QLineEdit* m_pages = nullptr;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_last = nullptr;
};

} // namespace tovrel::panel
