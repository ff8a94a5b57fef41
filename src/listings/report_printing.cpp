#include "listings/report_printing.h"

namespace tovrel::listings {

LinePrinterTarget linePrinterTarget(const Settings& settings) {
    using Kind = LinePrinterTarget::Kind;
    const PrinterSettings& printer = settings.printer;
    if (!printer.lptQueue.trimmed().isEmpty()) return {Kind::Queue, printer.lptQueue.trimmed()};
    const QString path = printer.lpt.trimmed();
    if (path.isEmpty()) return {};
    if (path.startsWith(u"/dev/")) return {Kind::Device, path};
    return {Kind::File, settings.absolutePath(path)};
}

bool printReport(const QString& path, Dialogs& dialogs, const LinePrinter& printer) {
    if (const QString error = printer.copyFile(path); !error.isEmpty()) {
        dialogs.message(error, kPrintQuestionTitle, Icon::Stop);
        return false;
    }
    return true;
}

bool showAndOfferPrint(const QString& path, ReportViewer& viewer, Dialogs& dialogs,
                       const LinePrinter& printer, bool copyAllowed) {
    viewer.show(path);
    if (!dialogs.ask(kPrintQuestion, kPrintQuestionTitle, Icon::Question)) return false;
    // With copyAllowed false the printer is not reached: a Yes returns false with no message.
    return copyAllowed && printReport(path, dialogs, printer);
}

} // namespace tovrel::listings
