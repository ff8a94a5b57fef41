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
class QPagedPaintDevice;

namespace tovrel::report {

// The title of the messages about output that failed (a printer, a PDF or picture file).
inline const QString kReportOutputTitle = QStringLiteral("인쇄");

// Runs the named layouts of a working folder (folder super1\print, file <name>.xml, the name
// in any letter case) on rows, into pages, PDF files and pictures. Every call reads the
// layout afresh, so a change saved in the designer shows at the next run. A missing or
// broken layout, a file that cannot be written: a message through `dialogs` (title
// kLayoutErrorTitle for layouts) and a false or empty result; nothing ends the application.
class ReportRenderer {
public:
    ReportRenderer(WorkFolder work, Dialogs& dialogs, const Clock& clock);

    // The layout folder, "super1\print" under the working folder.
    QString layoutFolder() const;
    // The file of a layout name, spelt as on disk where it exists.
    QString layoutPath(const QString& name) const;

    // The layout read and bound to the rows; a message and nullopt when it cannot be.
    std::optional<ReportDocument> document(const QString& layout, const ReportRows& rows,
                                           const ReportValues& values);
    // The number of pages the layout gives on these rows (nothing is printed).
    [[nodiscard]] std::optional<int> pageCount(const QString& layout, const ReportRows& rows,
                                               const ReportValues& values = {});

    // A PDF file of the report (the Korean fonts embedded), or of pages first to last when
    // given (0 = all). The file appears only when it is whole.
    [[nodiscard]] bool writePdf(const QString& layout, const ReportRows& rows, const ReportValues& values,
                                const QString& file, int first = 0, int last = 0);
    // One PNG per page, "<layout>-<n>.png" in `folder` (made when missing), at `dpi`; pages
    // first to last when given (0 = all). The files written, in page order.
    [[nodiscard]] std::optional<QStringList> writePng(const QString& layout, const ReportRows& rows,
                                                      const ReportValues& values, const QString& folder,
                                                      int dpi = 96, int first = 0, int last = 0);

protected:
    WorkFolder m_work;
    Dialogs& m_dialogs;
    const Clock& m_clock;
};

// Paints pages first to last (0-based, both included) on a paged device (a printer, a PDF
// writer); false when the device cannot be painted on.
bool paintPages(const ReportDocument& document, QPagedPaintDevice& device, int first, int last);

// Page `page` (0-based) of a document as a picture at `dpi` (designer preview, PNG files).
QImage pageImage(const ReportDocument& document, int page, int dpi);

} // namespace tovrel::report
