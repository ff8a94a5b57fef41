/*
 * Runs a named layout on rows and values and turns the result into pages, PDF files or PNG
 * pictures. The page count and both file outputs start from document(), which reads and binds the
 * layout and reports its own failures, so callers only pass the empty result on. The PDF path
 * paints through paintPages() and the PNG path through pageImage(). The public calls count pages
 * from 1, these two functions from 0.
 */
#include "platform/report/report_renderer.h"

#include "platform/report/layout_reader.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

namespace tovrel::report {

// Dialogs and clock are held by reference, so both must outlive the renderer.
ReportRenderer::ReportRenderer(WorkFolder work, Dialogs& dialogs, const Clock& clock)
    : m_work(std::move(work)), m_dialogs(dialogs), m_clock(clock) {}

QString ReportRenderer::layoutFolder() const {
    return m_work.path(u"super1\\print");
}

QString ReportRenderer::layoutPath(const QString& name) const {
    // A name that already has an extension is taken as it is; "day" becomes "day.xml".
    const QString file = QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".xml") : name;
    return m_work.path(QStringLiteral("super1\\print\\") + file);
}

std::optional<ReportDocument> ReportRenderer::document(const QString& layout, const ReportRows& rows,
                                                       const ReportValues& values) {
    std::variant<Layout, LayoutError> read = readLayoutFile(layoutPath(layout));
    if (auto* error = std::get_if<LayoutError>(&read)) {
        m_dialogs.message(error->text(), kLayoutErrorTitle, Icon::Stop);
        return std::nullopt;
    }
    // The parsed layout is moved into the document, so `read` must not be used after this; the
    // clock is read here, once per run.
    std::variant<ReportDocument, LayoutError> made =
        ReportDocument::make(std::move(std::get<Layout>(read)), rows, values, m_clock.now());
    if (auto* error = std::get_if<LayoutError>(&made)) {
        m_dialogs.message(error->text(), kLayoutErrorTitle, Icon::Stop);
        return std::nullopt;
    }
    return std::move(std::get<ReportDocument>(made));
}

std::optional<int> ReportRenderer::pageCount(const QString& layout, const ReportRows& rows,
                                             const ReportValues& values) {
    const std::optional<ReportDocument> doc = document(layout, rows, values);
    if (!doc) return std::nullopt;
    return doc->pageCount();
}

bool ReportRenderer::writePdf(const QString& layout, const ReportRows& rows, const ReportValues& values,
                              const QString& file, int first, int last) {
    const std::optional<ReportDocument> doc = document(layout, rows, values);
    if (!doc) return false;
    // A first page of 0 or less means page 1, and the last page is cut to the page count: 2 to 9
    // of 5 pages gives 2 to 5. A first page past the end is not cut, so the range comes out empty
    // and the call fails with the message below.
    const int from = first > 0 ? first : 1;
    const int to = last > 0 ? std::min(last, doc->pageCount()) : doc->pageCount();
    const QString partial = file + QStringLiteral(".part");
    bool painted = false;
    {
        // The writer lives in its own block so that its destructor closes the partial file before
        // its size is read and it is renamed.
        QPdfWriter writer(partial);
        writer.setResolution(600);
        writer.setPageLayout(doc->pageLayout());
        writer.setTitle(QFileInfo(layoutPath(layout)).completeBaseName());
        writer.setCreator(QStringLiteral("tovrel"));
        painted = from <= to && paintPages(*doc, writer, from - 1, to - 1);
    }
    // The finished file replaces any older one only once it is whole.
    if (!painted || QFileInfo(partial).size() == 0 || (QFile::exists(file) && !QFile::remove(file)) ||
        !QFile::rename(partial, file)) {
        QFile::remove(partial);
        m_dialogs.message(QStringLiteral("PDF 파일을 쓸 수 없습니다: %1").arg(file), kReportOutputTitle,
                          Icon::Stop);
        return false;
    }
    return true;
}

std::optional<QStringList> ReportRenderer::writePng(const QString& layout, const ReportRows& rows,
                                                    const ReportValues& values, const QString& folder,
                                                    int dpi, int first, int last) {
    const std::optional<ReportDocument> doc = document(layout, rows, values);
    if (!doc) return std::nullopt;
    if (!QDir().mkpath(folder)) {
        m_dialogs.message(QStringLiteral("폴더를 만들 수 없습니다: %1").arg(folder), kReportOutputTitle,
                          Icon::Stop);
        return std::nullopt;
    }
    // The range is worked out as in writePdf, but an empty one skips the loop and returns an empty
    // list, not nullopt.
    const int from = first > 0 ? first : 1;
    const int to = last > 0 ? std::min(last, doc->pageCount()) : doc->pageCount();
    const QString base = QFileInfo(layoutPath(layout)).completeBaseName();
    QStringList written;
    for (int page = from; page <= to; ++page) {
        const QImage image = pageImage(*doc, page - 1, dpi);
        const QString file = QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(base).arg(page));
        if (!image.save(file, "PNG")) {
            m_dialogs.message(QStringLiteral("그림 파일을 쓸 수 없습니다: %1").arg(file), kReportOutputTitle,
                              Icon::Stop);
            return std::nullopt;
        }
        written.append(file);
    }
    return written;
}

bool paintPages(const ReportDocument& document, QPagedPaintDevice& device, int first, int last) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    for (int page = first; page <= last; ++page) {
        // Beginning the painter already opens the first page, so a new one is asked for only
        // between pages: three pages need two calls.
        if (page > first && !device.newPage()) return false;
        document.paintPage(painter, page);
    }
    return painter.end();
}

QImage pageImage(const ReportDocument& document, int page, int dpi) {
    // The full sheet, margins included, sets the picture size: A4 (210 x 297 mm) at 96 dpi gives
    // 794 x 1123 pixels.
    const QSizeF mm = document.pageLayout().fullRect(QPageLayout::Millimeter).size();
    QImage image(qRound(mm.width() / 25.4 * dpi), qRound(mm.height() / 25.4 * dpi), QImage::Format_RGB32);
    // An inch is 0.0254 m, so 96 dpi becomes 3780 dots per metre. It is set before the painter
    // starts, because the painter takes its resolution from the image.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    document.paintPage(painter, page);
    return image;
}

} // namespace tovrel::report
