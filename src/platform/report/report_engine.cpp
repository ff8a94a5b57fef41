/*
 * Turns a named layout and a set of rows into a preview, printed pages, a PDF or PNG files. The
 * output methods first call document(), which reads and binds the layout and has already told the
 * user about a failure, so they just return an empty or false result. Printer, preview and PDF
 * output then run through paintPages(), while PNG files are drawn by pageImage(). Public page
 * ranges count from 1 and are turned into 0-based pages just before painting. Preview, printing
 * and the set-up dialog share one printer object, so paper and orientation set by one call remain
 * for the next.
 */
#include "platform/report/report_engine.h"

#include "platform/report/layout_reader.h"
#include "platform/report/report_designer.h"
#include "platform/report/report_document.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace tovrel::report {
namespace {

const QString kPrintTitle = QStringLiteral("인쇄");

// The application's one printer, kept for the run so the set-up dialog's choice holds. It
// goes with the application object, before the print system it talks to is torn down.
QPrinter* g_printer = nullptr;
QPrinter& applicationPrinter() {
    if (!g_printer) {
        g_printer = new QPrinter(QPrinter::HighResolution);
        // The post routine runs when the application object is destroyed. Clearing the pointer as
        // well makes a later call build a new printer instead of using the deleted one.
        qAddPostRoutine([] {
            delete g_printer;
            g_printer = nullptr;
        });
    }
    return *g_printer;
}

// Paints pages first to last (0-based, both included) on a paged device; false when the
// device cannot be painted on.
bool paintPages(const ReportDocument& document, QPagedPaintDevice& device, int first, int last) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    for (int page = first; page <= last; ++page) {
        // begin() already opens the first page, so newPage() is called only between pages; calling
        // it for the first would put a blank sheet in front. Pages 2 to 4 need two calls, before 3
        // and before 4.
        if (page > first && !device.newPage()) return false;
        document.paintPage(painter, page);
    }
    return painter.end();
}

} // namespace

// Dialogs and clock are kept as references, so both must outlive the engine.
ReportEngine::ReportEngine(WorkFolder work, Dialogs& dialogs, const Clock& clock)
    : m_work(std::move(work)), m_dialogs(dialogs), m_clock(clock) {}

QString ReportEngine::layoutFolder() const {
    return m_work.path(u"super1\\print");
}

// Only a name without a suffix gets ".xml": "list" becomes "list.xml", while "list.xml" stays as
// it is. A dot anywhere in the name counts, so "list.v2" is taken as a complete file name.
QString ReportEngine::layoutPath(const QString& name) const {
    const QString file = QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".xml") : name;
    return m_work.path(QStringLiteral("super1\\print\\") + file);
}

std::optional<ReportDocument> ReportEngine::document(const QString& layout, const ReportRows& rows,
                                                     const ReportValues& values) {
    std::variant<Layout, LayoutError> read = readLayoutFile(layoutPath(layout));
    if (auto* error = std::get_if<LayoutError>(&read)) {
        m_dialogs.message(error->text(), kLayoutErrorTitle, Icon::Stop);
        return std::nullopt;
    }
    // The layout is moved out of `read`, which must not be used for it afterwards; rows and values
    // are copied, so the caller keeps its own. The clock is read once here, giving all pages of
    // the document the same time.
    std::variant<ReportDocument, LayoutError> made =
        ReportDocument::make(std::move(std::get<Layout>(read)), rows, values, m_clock.now());
    if (auto* error = std::get_if<LayoutError>(&made)) {
        m_dialogs.message(error->text(), kLayoutErrorTitle, Icon::Stop);
        return std::nullopt;
    }
    // A ReportDocument can be moved but not copied, so it has to be moved out of the variant.
    return std::move(std::get<ReportDocument>(made));
}

std::optional<int> ReportEngine::pageCount(const QString& layout, const ReportRows& rows,
                                           const ReportValues& values) {
    const std::optional<ReportDocument> doc = document(layout, rows, values);
    if (!doc) return std::nullopt;
    return doc->pageCount();
}

// The result tells whether the layout could be opened, not whether the user printed: closing the
// window without printing also gives true.
bool ReportEngine::preview(const QString& layout, const ReportRows& rows, const ReportValues& values,
                           QWidget* parent, PreviewWindow window) {
    const std::optional<ReportDocument> doc = document(layout, rows, values);
    if (!doc) return false;
    QPrinter& printer = applicationPrinter();
    // Full-page mode puts the painter's origin at the corner of the paper instead of the printable
    // area, which is where the layout measures from.
    printer.setFullPage(true);
    printer.setPageLayout(doc->pageLayout());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("reportPreview"));
    dialog.setWindowTitle(QFileInfo(layoutPath(layout)).completeBaseName());
    // Runs each time the dialog needs the pages, for the screen and for printing alike. `doc` is
    // captured by reference, which holds because the dialog is declared after it and is destroyed
    // first.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&doc](QPrinter* target) {
        // Set again on each request, since the dialog's own controls can change paper and
        // orientation in between.
        target->setFullPage(true);
        target->setPageLayout(doc->pageLayout());
        // QPrinter counts pages from 1 and gives 0 when no range is set. On a 5-page document, a
        // range of 2 to 9 becomes first 1 and last 4; no range becomes 0 and 4.
        const int first = target->fromPage() > 0 ? target->fromPage() - 1 : 0;
        const int last =
            target->toPage() > 0 ? std::min(target->toPage(), doc->pageCount()) - 1 : doc->pageCount() - 1;
        (void)paintPages(*doc, *target, first, last);
    });
    if (window == PreviewWindow::Maximized) dialog.setWindowState(Qt::WindowMaximized);
    dialog.exec();
    return true;
}

bool ReportEngine::printOn(const ReportDocument& doc, int first, int last) {
    // Declared at function level because `target` may point to it until painting is done.
    QPrinter fileTarget(QPrinter::HighResolution);
    QPrinter* target = &applicationPrinter();
    // A printer file replaces the printer for this job only and leaves the shared one untouched.
    // The check for an attached printer is skipped in that case, and also when the shared printer
    // already writes to a file.
    if (!m_printerFile.isEmpty()) {
        fileTarget.setOutputFormat(QPrinter::PdfFormat);
        fileTarget.setOutputFileName(m_printerFile);
        target = &fileTarget;
    } else if (target->outputFileName().isEmpty() && QPrinterInfo::availablePrinters().isEmpty()) {
        m_dialogs.message(QStringLiteral("연결된 프린터가 없습니다."), kPrintTitle, Icon::Stop);
        return false;
    }
    target->setFullPage(true);
    target->setPageLayout(doc.pageLayout());
    if (!paintPages(doc, *target, first, last)) {
        m_dialogs.message(QStringLiteral("프린터로 보낼 수 없습니다: %1").arg(target->printerName()),
                          kPrintTitle, Icon::Stop);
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
    // Tested before the layout is read, so a zero or negative page reports success even if the
    // layout is missing.
    if (first <= 0 || last <= 0) return true;
    const std::optional<ReportDocument> doc = document(layout, rows, values);
    if (!doc) return false;
    // On a 5-page document, 2 to 9 prints 0-based pages 1 to 4, while 7 to 9 gives end 5 and
    // prints nothing, which still counts as success.
    const int end = std::min(last, doc->pageCount());
    if (first > end) return true;
    return printOn(*doc, first - 1, end - 1);
}

bool ReportEngine::printerSetup(QWidget* parent) {
    QPrintDialog dialog(&applicationPrinter(), parent);
    dialog.setObjectName(QStringLiteral("printerSetup"));
    dialog.setWindowTitle(QStringLiteral("인쇄설정"));
    // setOptions() replaces the whole default set, so choices such as a page range are not offered
    // here.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}

bool ReportEngine::writePdf(const QString& layout, const ReportRows& rows, const ReportValues& values,
                            const QString& file, int first, int last) {
    const std::optional<ReportDocument> doc = document(layout, rows, values);
    if (!doc) return false;
    const int from = first > 0 ? first : 1;
    const int to = last > 0 ? std::min(last, doc->pageCount()) : doc->pageCount();
    // The partial file lies beside the target, so the rename stays within one folder.
    // QFile::rename() does not overwrite, which is why an existing target is removed first, and
    // only after painting has succeeded and the partial file has content.
    const QString partial = file + QStringLiteral(".part");
    bool painted = false;
    {
        // The inner block destroys the writer before the file's size is read and the file is
        // renamed, so nothing is still writing to it by then.
        QPdfWriter writer(partial);
        writer.setResolution(600);
        writer.setPageLayout(doc->pageLayout());
        writer.setTitle(QFileInfo(layoutPath(layout)).completeBaseName());
        writer.setCreator(QStringLiteral("tovrel"));
        // An empty range, such as first 7 of 5 pages, is a failure here, unlike in printPages().
        // The test is needed because paintPages() would report success without painting a page.
        painted = from <= to && paintPages(*doc, writer, from - 1, to - 1);
    }
    // The finished file replaces any older one only once it is whole.
    if (!painted || QFileInfo(partial).size() == 0 || (QFile::exists(file) && !QFile::remove(file)) ||
        !QFile::rename(partial, file)) {
        QFile::remove(partial);
        m_dialogs.message(QStringLiteral("PDF 파일을 쓸 수 없습니다: %1").arg(file), kPrintTitle, Icon::Stop);
        return false;
    }
    return true;
}

std::optional<QStringList> ReportEngine::writePng(const QString& layout, const ReportRows& rows,
                                                  const ReportValues& values, const QString& folder, int dpi,
                                                  int first, int last) {
    const std::optional<ReportDocument> doc = document(layout, rows, values);
    if (!doc) return std::nullopt;
    if (!QDir().mkpath(folder)) {
        m_dialogs.message(QStringLiteral("폴더를 만들 수 없습니다: %1").arg(folder), kPrintTitle, Icon::Stop);
        return std::nullopt;
    }
    // A range that starts past the end skips the loop and returns an empty list, which differs
    // from the nullopt of a failure.
    const int from = first > 0 ? first : 1;
    const int to = last > 0 ? std::min(last, doc->pageCount()) : doc->pageCount();
    const QString base = QFileInfo(layoutPath(layout)).completeBaseName();
    QStringList written;
    for (int page = from; page <= to; ++page) {
        const QImage image = pageImage(*doc, page - 1, dpi);
        // The number is the page's place in the document, so pages 3 to 4 give "-3" and "-4". It
        // is not padded, so sorting by name puts 10 before 2; the returned list keeps page order.
        const QString file = QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(base).arg(page));
        if (!image.save(file, "PNG")) {
            m_dialogs.message(QStringLiteral("그림 파일을 쓸 수 없습니다: %1").arg(file), kPrintTitle,
                              Icon::Stop);
            return std::nullopt;
        }
        written.append(file);
    }
    return written;
}

ReportDesigner* ReportEngine::openDesigner(const QString& layout, const ReportRows& rows,
                                           const ReportValues& values, QWidget* parent) {
    // A window of its own, not the opener's child: an opener disabled later (by a form that
    // locks the screen) would lock the designer with it. It closes when the opener goes.
    auto* designer = new ReportDesigner(layoutPath(layout), rows, values, m_dialogs, m_clock);
    // With no parent the window stays open until it is closed itself. Using the designer as
    // receiver drops the connection if it goes first.
    if (parent) QObject::connect(parent, &QObject::destroyed, designer, &QWidget::close);
    designer->show();
    return designer;
}

QImage pageImage(const ReportDocument& document, int page, int dpi) {
    // Paper size in millimetres becomes pixels through 25.4 mm to the inch: A4 portrait at 96 dpi
    // gives 794 by 1123.
    const QSizeF mm = document.pageLayout().fullRect(QPageLayout::Millimeter).size();
    QImage image(qRound(mm.width() / 25.4 * dpi), qRound(mm.height() / 25.4 * dpi), QImage::Format_RGB32);
    // The painter takes the image's resolution from this value, so it is set before painting
    // starts; 96 dpi gives 3780 dots per metre.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage has undefined pixels, so whatever the layout leaves unpainted would show
    // garbage without this.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    document.paintPage(painter, page);
    return image;
}

} // namespace tovrel::report
