/*
 * Turns a layout name, rows and values into a ReportDocument and sends it to a preview, a printer
 * or a PDF file, or opens the designer on the layout. The preview and print calls first build the
 * document and return false if that fails. Preview, printing and printer set-up share one
 * QPrinter, so a choice made in one carries over to the next, except for the page layout, which
 * the document sets again before painting.
 */
#include "platform/report/report_engine.h"

#include "platform/report/report_designer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace tovrel::report {
namespace {

// The application's one printer, kept for the run so the set-up dialog's choice holds. It
// goes with the application object, before the print system it talks to is torn down.
QPrinter* g_printer = nullptr;
// Created at first use, because a QPrinter needs the application object to exist. Clearing the
// pointer after the delete lets a later call build a new printer and register its removal again.
QPrinter& applicationPrinter() {
    if (!g_printer) {
        g_printer = new QPrinter(QPrinter::HighResolution);
        qAddPostRoutine([] {
            delete g_printer;
            g_printer = nullptr;
        });
    }
    return *g_printer;
}

} // namespace

bool ReportEngine::preview(const QString& layout, const ReportRows& rows, const ReportValues& values,
                           QWidget* parent, PreviewWindow window) {
    const std::optional<ReportDocument> doc = document(layout, rows, values);
    if (!doc) return false;
    QPrinter& printer = applicationPrinter();
    printer.setFullPage(true);
    printer.setPageLayout(doc->pageLayout());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("reportPreview"));
    dialog.setWindowTitle(QFileInfo(layoutPath(layout)).completeBaseName());
    // The dialog can ask for painting more than once, so the page layout is set on each request
    // and the document's paper wins over a change made in the dialog. The document is captured by
    // reference, which holds because exec blocks until the dialog closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&doc](QPrinter* target) {
        target->setFullPage(true);
        target->setPageLayout(doc->pageLayout());
        // The printer counts pages from 1 and uses 0 for no range. Pages 2 to 9 of a five-page
        // document become indexes 1 to 4.
        const int first = target->fromPage() > 0 ? target->fromPage() - 1 : 0;
        const int last =
            target->toPage() > 0 ? std::min(target->toPage(), doc->pageCount()) - 1 : doc->pageCount() - 1;
        (void)paintPages(*doc, *target, first, last);
    });
    if (window == PreviewWindow::Maximized) dialog.setWindowState(Qt::WindowMaximized);
    dialog.exec();
    // True means the preview was shown, not that anything was printed.
    return true;
}

// Takes 0-based page indexes, both inclusive. A set m_printerFile sends the output to a PDF and
// leaves the shared printer untouched.
bool ReportEngine::printOn(const ReportDocument& doc, int first, int last) {
    QPrinter fileTarget(QPrinter::HighResolution);
    QPrinter* target = &applicationPrinter();
    if (!m_printerFile.isEmpty()) {
        fileTarget.setOutputFormat(QPrinter::PdfFormat);
        fileTarget.setOutputFileName(m_printerFile);
        target = &fileTarget;
    } else if (target->outputFileName().isEmpty() && QPrinterInfo::availablePrinters().isEmpty()) {
        // Reached only when the shared printer has no output file of its own, since printing to a
        // file needs no installed printer.
        m_dialogs.message(QStringLiteral("연결된 프린터가 없습니다."), kReportOutputTitle, Icon::Stop);
        return false;
    }
    target->setFullPage(true);
    target->setPageLayout(doc.pageLayout());
    if (!paintPages(doc, *target, first, last)) {
        m_dialogs.message(QStringLiteral("프린터로 보낼 수 없습니다: %1").arg(target->printerName()),
                          kReportOutputTitle, Icon::Stop);
        return false;
    }
    return true;
}

bool ReportEngine::printAll(const QString& layout, const ReportRows& rows, const ReportValues& values) {
    const std::optional<ReportDocument> doc = document(layout, rows, values);
    if (!doc) return false;
    return printOn(*doc, 0, doc->pageCount() - 1);
}

bool ReportEngine::printPages(const QString& layout, const ReportRows& rows, const ReportValues& values,
                              int first, int last) {
    // Pages count from 1 here, and an empty choice is a success with nothing printed. On a
    // five-page document 3 to 10 prints indexes 2 to 4, while 7 to 9 prints nothing and still
    // returns true.
    if (first <= 0 || last <= 0) return true;
    const std::optional<ReportDocument> doc = document(layout, rows, values);
    if (!doc) return false;
    const int end = std::min(last, doc->pageCount());
    if (first > end) return true;
    return printOn(*doc, first - 1, end - 1);
}

// Prints nothing itself: the dialog works on the shared printer, and later output uses what was
// chosen there.
bool ReportEngine::printerSetup(QWidget* parent) {
    QPrintDialog dialog(&applicationPrinter(), parent);
    dialog.setObjectName(QStringLiteral("printerSetup"));
    dialog.setWindowTitle(QStringLiteral("인쇄설정"));
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}

ReportDesigner* ReportEngine::openDesigner(const QString& layout, const ReportRows& rows,
                                           const ReportValues& values, QWidget* parent) {
    // A window of its own, not the opener's child: an opener disabled later (by a form that
    // locks the screen) would lock the designer with it. It closes when the opener goes.
    auto* designer = new ReportDesigner(layoutPath(layout), rows, values, m_dialogs, m_clock);
    if (parent) QObject::connect(parent, &QObject::destroyed, designer, &QWidget::close);
    designer->show();
    return designer;
}

} // namespace tovrel::report
