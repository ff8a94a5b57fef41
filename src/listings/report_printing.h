#pragma once

#include "platform/core/dialogs.h"
#include "platform/devices/line_printer.h"
#include "shell/settings.h"

#include <QString>

namespace tovrel::listings {

// Shows a report file to the user and returns when they close it (the text editor
// window on a screen; nothing on the command line).
class ReportViewer {
public:
    virtual ~ReportViewer() = default;
    virtual void show(const QString& path) = 0;
};

// Where "LPT1" goes, from [printer] lptqueue, else lpt: a path under /dev is a device,
// any other a file (relative to the working folder).
LinePrinterTarget linePrinterTarget(const Settings& settings);

inline const QString kPrintQuestion = QStringLiteral("인쇄하시겠습니까?");
inline const QString kPrintQuestionTitle = QStringLiteral("인쇄 확인");

// The common end of the listings and the totals jobs: the report in the viewer, then the
// question whether to print it; on Yes the file goes to LPT1 unless `copyAllowed` is false
// (the synthesized listing on a test station). A failed copy is told; the file stays.
// Whether the copy was made.
bool showAndOfferPrint(const QString& path, ReportViewer& viewer, Dialogs& dialogs,
                       const LinePrinter& printer, bool copyAllowed = true);

// The copy alone (the command line's --print); a failure is told.
bool printReport(const QString& path, Dialogs& dialogs, const LinePrinter& printer);

} // namespace tovrel::listings
