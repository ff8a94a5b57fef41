/*
 * Draws a chart into a PNG, a PDF page or SVG text, with no window involved. The three outputs
 * differ only in the paint device they set up; the drawing itself goes through render(), which
 * lends the chart to a temporary scene. The caller still owns the chart afterwards.
 */
#include "platform/charts/chart_file.h"

#include <QBuffer>
#include <QChart>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace tovrel::charts {

namespace {

// Draws a chart that no view holds through a scene of its own, at `size`, into `target`.
void render(QChart& chart, QPainter& painter, const QRectF& target, QSize size) {
    QGraphicsScene scene;
    scene.addItem(&chart);
    chart.setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    scene.setSceneRect(chart.geometry());
    scene.render(&painter, target, scene.sceneRect());
    // A scene deletes the items it still holds when it is destroyed, so the chart must be taken
    // out before `scene` goes out of scope.
    scene.removeItem(&chart);
}

} // namespace

std::optional<QString> saveChart(QChart& chart, const QString& path, QSize size) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"png") {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so the background is filled before drawing.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        render(chart, painter, QRectF(QPointF(0, 0), QSizeF(size)), size);
        painter.end();
        if (!image.save(path, "PNG")) return QStringLiteral("차트 파일을 쓸 수 없습니다: %1").arg(path);
        return std::nullopt;
    }
    if (suffix == u"pdf") {
        QPdfWriter writer(path);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        writer.setResolution(150);
        QPainter painter;
        if (!painter.begin(&writer)) return QStringLiteral("차트 파일을 쓸 수 없습니다: %1").arg(path);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect page = painter.viewport();
        // The margins leave about 277 x 190 mm, roughly 1636 x 1122 dots at 150 dpi. A 1400 x 800
        // chart therefore becomes about 1636 x 935, full width from the top left corner, with the
        // rest of the page blank.
        QSizeF fitted = QSizeF(size).scaled(QSizeF(page.size()), Qt::KeepAspectRatio);
        render(chart, painter, QRectF(QPointF(0, 0), fitted), size);
        if (!painter.end()) return QStringLiteral("차트 파일을 쓸 수 없습니다: %1").arg(path);
        return std::nullopt;
    }
    return QStringLiteral("차트 파일은 .png 또는 .pdf 이어야 합니다: %1").arg(path);
}

QByteArray chartSvg(QChart& chart, QSize size) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    QPainter painter(&svg);
    painter.setRenderHint(QPainter::Antialiasing);
    render(chart, painter, QRectF(QPointF(0, 0), QSizeF(size)), size);
    // The generator writes the document out when painting ends, so the buffer is read only after
    // this.
    painter.end();
    return buffer.data();
}

} // namespace tovrel::charts
