#pragma once

#include "platform/core/clock.h"
#include "platform/core/dialogs.h"
#include "platform/paths/work_folder.h"
#include "platform/report/report_document.h"
#include "platform/report/report_rows.h"
#include "platform/report/report_values.h"

#include <QString>
#include <QStringList>

#include <optional>

class QImage;

class QWidget;

namespace tovrel::report {

class ReportDesigner;
class ReportDocument;

enum class PreviewWindow { Normal, Maximized };

// Runs the named layouts of a working folder (folder super1\print, file <name>.xml, the name
// in any letter case) on rows. Every call reads the layout afresh, so a change saved in the
// designer shows at the next run. A missing or broken layout, a printer that cannot be
// opened, a file that cannot be written: a message through `dialogs` (title
// kLayoutErrorTitle for layouts) and a false or empty result; nothing ends the application.
//
// The printer is the application's one printer: the set-up dialog changes it for every
// engine that prints after it.
class ReportEngine {
public:
    ReportEngine(WorkFolder work, Dialogs& dialogs, const Clock& clock);

    // The layout folder, "super1\print" under the working folder.
    QString layoutFolder() const;
    // The file of a layout name, spelt as on disk where it exists.
    QString layoutPath(const QString& name) const;

    // The number of pages the layout gives on these rows (nothing is printed).
    [[nodiscard]] std::optional<int> pageCount(const QString& layout, const ReportRows& rows,
                                               const ReportValues& values = {});
    // The print preview window (modal), from which the user may print.
    [[nodiscard]] bool preview(const QString& layout, const ReportRows& rows, const ReportValues& values,
                               QWidget* parent, PreviewWindow window = PreviewWindow::Normal);
    // Every page to the printer, without a dialog.
    [[nodiscard]] bool printAll(const QString& layout, const ReportRows& rows,
                                const ReportValues& values = {});
    // Pages first to last (counted from 1) to the printer, without a dialog. A 0 in either
    // prints nothing and is no failure; pages past the end are left out.
    [[nodiscard]] bool printPages(const QString& layout, const ReportRows& rows, const ReportValues& values,
                                  int first, int last);
    // The printer set-up dialog; false when the user cancels it.
    bool printerSetup(QWidget* parent);

    // A PDF file of the report (the Korean fonts embedded), or of pages first to last when
    // given (0 = all). The file appears only when it is whole.
    [[nodiscard]] bool writePdf(const QString& layout, const ReportRows& rows, const ReportValues& values,
                                const QString& file, int first = 0, int last = 0);
    // One PNG per page, "<layout>-<n>.png" in `folder` (made when missing), at `dpi`; pages
    // first to last when given (0 = all). The files written, in page order.
    [[nodiscard]] std::optional<QStringList> writePng(const QString& layout, const ReportRows& rows,
                                                      const ReportValues& values, const QString& folder,
                                                      int dpi = 96, int first = 0, int last = 0);

    // The designer window on the layout (modeless, deleted when closed, closed with `parent`);
    // its closed() signal tells the caller to resume what it paused. A missing layout opens
    // as a new one.
    ReportDesigner* openDesigner(const QString& layout, const ReportRows& rows, const ReportValues& values,
                                 QWidget* parent);

    // Where printAll/printPages send their pages instead of the printer: a PDF file (tests,
    // plants without a printer). Empty: the printer again.
    void setPrinterFile(const QString& pdfFile) { m_printerFile = pdfFile; }

    // The layout read and bound to the rows; a message and nullopt when it cannot be.
    std::optional<ReportDocument> document(const QString& layout, const ReportRows& rows,
                                           const ReportValues& values);

private:
    bool printOn(const ReportDocument& document, int first, int last);

    WorkFolder m_work;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    QString m_printerFile;
};

// Page `page` (0-based) of a document as a picture at `dpi` (designer preview, PNG files).
QImage pageImage(const ReportDocument& document, int page, int dpi);

} // namespace tovrel::report
