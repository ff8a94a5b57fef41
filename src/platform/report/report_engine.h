#pragma once

#include "platform/report/report_renderer.h"

class QWidget;

namespace tovrel::report {

class ReportDesigner;

enum class PreviewWindow { Normal, Maximized };

// The renderer with the printer, the preview and the designer. Every output failure (no
// printer, a printer that cannot be opened) is a message through `dialogs` and a false
// result, as the renderer's are.
//
// The printer is the application's one printer: the set-up dialog changes it for every
// engine that prints after it.
class ReportEngine : public ReportRenderer {
public:
    using ReportRenderer::ReportRenderer;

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

    // The designer window on the layout (modeless, deleted when closed, closed with `parent`);
    // its closed() signal tells the caller to resume what it paused. A missing layout opens
    // as a new one.
    ReportDesigner* openDesigner(const QString& layout, const ReportRows& rows, const ReportValues& values,
                                 QWidget* parent);

    // Where printAll/printPages send their pages instead of the printer: a PDF file (tests,
    // plants without a printer). Empty: the printer again.
    void setPrinterFile(const QString& pdfFile) { m_printerFile = pdfFile; }

private:
    bool printOn(const ReportDocument& document, int first, int last);

    QString m_printerFile;
};

} // namespace tovrel::report
