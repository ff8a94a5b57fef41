/*
 * Paints one page of a bound report, whose rows, columns and item positions are already worked
 * out. PageDrawing goes from page header to column header, flow items and footer, and PagePainter
 * turns its millimetres into device units. Rows and totals draw their own bottom line but only
 * lengthen a pending run of vertical rules, which is drawn when the run is broken or the flow
 * ends. Text and lines share the painter's one pen, so a step sets its font or pen just before it
 * draws.
 */
#include "platform/report/report_bound.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace tovrel::report::bound {
namespace {

Qt::Alignment alignmentOf(Align align) {
    switch (align) {
    case Align::Left:
        return Qt::AlignLeft;
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

// Draws in millimetres on any paint device; fonts and pens are set only when they change.
class PagePainter {
public:
    // At 254 dpi the scale is 10, so 4.5 mm becomes 45 device units. The horizontal resolution
    // serves both directions.
    PagePainter(QPainter& painter, const Layout& layout)
        : m_p(painter), m_scale(painter.device()->logicalDpiX() / 25.4), m_base(layout.base) {}

    double px(double mm) const { return mm * m_scale; }
    QRectF rect(double x, double y, double w, double h) const { return QRectF(px(x), px(y), px(w), px(h)); }

    // Each property is settled separately: `over` first, then `style`, then the layout's base.
    // With no size in `over`, 9 in `style` and 8 in the base, the size is 9.
    void font(const TextStyle& style, const TextStyle& over = {}) {
        const QString family = !over.font.isEmpty()    ? over.font
                               : !style.font.isEmpty() ? style.font
                                                       : m_base.font;
        const double size = over.size > 0 ? over.size : style.size > 0 ? style.size : m_base.size;
        const bool bold = over.bold ? *over.bold : style.bold ? *style.bold : m_base.bold.value_or(false);
        const QColor color = over.color.isValid()    ? over.color
                             : style.color.isValid() ? style.color
                                                     : m_base.color;
        // The first call must set the font whatever it is, since the painter's own font is not
        // known here.
        if (!m_fontSet || family != m_family || size != m_size || bold != m_bold) {
            QFont f(family);
            f.setPointSizeF(size);
            f.setBold(bold);
            m_p.setFont(f);
            m_family = family;
            m_size = size;
            m_bold = bold;
            m_fontSet = true;
        }
        // Text takes its colour from the pen, and a line may have changed that since the last
        // text, so this runs even when the font is unchanged.
        pen(color.isValid() ? color : QColor(Qt::black), 0);
    }
    // The remembered pen is right only while pen changes go through this method; setting one
    // directly on the painter would make the early return keep a wrong colour.
    void pen(const QColor& color, double widthMm) {
        if (m_penSet && color == m_penColor && widthMm == m_penWidth) return;
        m_p.setPen(QPen(color, px(widthMm)));
        m_penColor = color;
        m_penWidth = widthMm;
        m_penSet = true;
    }
    void fill(const QRectF& r, const QColor& color) { m_p.fillRect(r, color); }
    void frame(const QRectF& r, const QColor& color, double widthMm) {
        pen(color, widthMm);
        // drawRect fills with the current brush, which would cover what is already drawn inside
        // the frame.
        m_p.setBrush(Qt::NoBrush);
        m_p.drawRect(r);
    }
    void text(const QRectF& r, int flags, const QString& text) { m_p.drawText(r, flags, text); }
    void line(double x1, double y1, double x2, double y2) {
        m_p.drawLine(QPointF(px(x1), px(y1)), QPointF(px(x2), px(y2)));
    }
    void image(const QRectF& target, const QImage& image) { m_p.drawImage(target, image); }

private:
    QPainter& m_p;
    double m_scale;
    TextStyle m_base;
    bool m_fontSet = false;
    QString m_family;
    double m_size = 0;
    bool m_bold = false;
    bool m_penSet = false;
    QColor m_penColor;
    double m_penWidth = -1;
};

// One page drawn top to bottom: the page header, the column header, the flow of rows,
// group bands and totals, the page footer.
class PageDrawing {
public:
    PageDrawing(const ReportDocument::Bound& document, QPainter& painter, int page)
        : b(document), m_page(b.pages[static_cast<size_t>(page)]), m_index(page), table(b.layout.table),
          out(painter, b.layout), m_all{0, b.rows.count()},
          m_pageRow(m_page.firstRow >= 0 ? m_page.firstRow : (b.rows.count() > 0 ? 0 : -1)),
          m_grid(table.grid.isValid() ? table.grid : QColor(0x90, 0x90, 0x90)) {
        // A table font size of 0 falls through to the base size in PagePainter::font.
        m_tableStyle.size = table.fontSize;
    }

    void paint() {
        if (b.layout.pageHeader.present) paintBand(b.layout.pageHeader, b.layout.margins.top(), pageScope());
        if (m_page.table) paintColumnHeader();
        for (const Item& item : m_page.items)
            flowItem(item, b.flowTop + item.y);
        // Nothing after the last row or total ends its run, so without this call the vertical
        // rules at the foot of the table would be missing.
        flushRules();
        if (b.layout.pageFooter.present) paintBand(b.layout.pageFooter, b.flowBottom, pageScope());
    }

private:
    // The span covers the whole report, not just this page; only the row and the page index differ
    // from page to page.
    Scope pageScope() const { return Scope(b, m_all, m_pageRow, m_index); }

    void flowItem(const Item& item, double top) {
        switch (item.kind) {
        case Item::Kind::Row:
            paintRow(item.row, top);
            break;
        case Item::Kind::GroupHeader:
            // A band has no column rules, so those of the rows above must end before it. Totals
            // keep the columns and let the run go on.
            flushRules();
            paintBand(table.group.header, top,
                      Scope(b, b.groups[static_cast<size_t>(item.group)], item.row, m_index));
            break;
        case Item::Kind::GroupTotal:
            paintTotal(b.groupTotal, b.groupSums[static_cast<size_t>(item.group)], top);
            break;
        case Item::Kind::Total:
            paintTotal(b.total, b.totalSums, top);
            break;
        case Item::Kind::Summary:
            flushRules();
            paintBand(b.layout.summary, top, pageScope());
            break;
        }
    }

    void paintBand(const Band& band, double top, const Scope& scope) {
        for (const BandItem& item : band.items) {
            // A negative width reaches the band's right edge: at x 10 in a band 190 mm wide it
            // gives 180.
            const double w = item.width >= 0 ? item.width : b.width - item.x;
            const double h = item.height >= 0 ? item.height : band.height - item.y;
            const QRectF r = out.rect(b.left + item.x, top + item.y, w, h);
            switch (item.kind) {
            case BandItem::Kind::Text:
                bandText(item, r, scope);
                break;
            case BandItem::Kind::Line:
                out.pen(item.border.isValid() ? item.border : QColor(Qt::black), item.lineWidth);
                // x2 and y2 are measured from the band's corner, not from the item's x and y. Left
                // negative, they give a level line to the right edge.
                out.line(b.left + item.x, top + item.y, b.left + (item.x2 >= 0 ? item.x2 : b.width),
                         top + (item.y2 >= 0 ? item.y2 : item.y));
                break;
            case BandItem::Kind::Box:
                if (item.background.isValid()) out.fill(r, item.background);
                if (item.border.isValid()) out.frame(r, item.border, item.lineWidth);
                break;
            case BandItem::Kind::Image:
                bandImage(item, r, scope);
                break;
            }
        }
    }

    void bandText(const BandItem& item, const QRectF& r, const Scope& scope) {
        if (item.background.isValid()) out.fill(r, item.background);
        if (item.border.isValid()) out.frame(r, item.border, item.lineWidth);
        // This comes after the frame, whose pen would otherwise colour the text.
        out.font(item.style);
        // Text is centred vertically only in a height the layout gives; one that runs to the
        // band's bottom starts at the top.
        const int flags = static_cast<int>(alignmentOf(item.align)) |
                          (item.height >= 0 ? Qt::AlignVCenter : Qt::AlignTop) | Qt::TextWordWrap;
        const QRectF inner = item.border.isValid() || item.background.isValid()
                                 ? r.adjusted(out.px(kCellPadding), 0, -out.px(kCellPadding), 0)
                                 : r;
        out.text(inner, flags, tidy(item.text.render(scope)));
    }

    void bandImage(const BandItem& item, const QRectF& r, const Scope& scope) {
        QString source = tidy(item.text.render(scope));
        // No picture given (a run value the caller left out): the band stays blank.
        if (source.isEmpty()) return;
        // A relative picture name is looked up beside the layout file, not in the current folder.
        if (QFileInfo(source).isRelative()) source = QFileInfo(b.layout.file).dir().filePath(source);
        const QImage& image = b.image(source);
        if (image.isNull()) {
            out.frame(r, QColor(0xb0, 0xb0, 0xb0), 0.2);
            out.font({}, TextStyle{{}, 0, false, QColor(0x90, 0x90, 0x90)});
            out.text(r, Qt::AlignCenter, QStringLiteral("그림 없음"));
            return;
        }
        // The picture keeps its proportions and is centred: 400 by 200 pixels in a 100 by 100 area
        // becomes 100 by 50, with 25 free above and below.
        const QSizeF fitted = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
        out.image(QRectF(r.center().x() - fitted.width() / 2, r.center().y() - fitted.height() / 2,
                         fitted.width(), fitted.height()),
                  image);
    }

    void paintColumnHeader() {
        const double top = b.flowTop;
        const QRectF r = out.rect(b.left, top, b.width, table.headerHeight);
        if (table.headerBackground.isValid()) out.fill(r, table.headerBackground);
        out.font(m_tableStyle, table.headerStyle);
        for (const BoundColumn& column : b.columns)
            out.text(out.rect(b.left + column.x, top, column.width, table.headerHeight),
                     Qt::AlignCenter | Qt::TextWordWrap, column.def->title);
        out.pen(m_grid, 0.3);
        out.line(b.left, top, b.left + b.width, top);
        out.line(b.left, top + table.headerHeight, b.left + b.width, top + table.headerHeight);
        // This opens the run of vertical rules that the first row directly below carries on.
        extendRules(top, top + table.headerHeight);
    }

    // The mark whose condition holds for the row and whose column value lies outside, the
    // last one winning; null when none.
    const CellMark* markAt(const std::vector<const BoundMark*>& marks, int rowIndex, size_t at) const {
        const CellMark* hit = nullptr;
        for (const BoundMark* mark : marks) {
            if (!mark->atColumn[at]) continue;
            bool outside = false;
            // A flag column decides alone: when there is one, the range is not looked at. A mark
            // with neither never hits.
            if (mark->flagField[at] >= 0) {
                outside = b.rows.number(rowIndex, mark->flagField[at]).value_or(0.0) != 0.0;
            } else if (mark->def->inside) {
                // A value without a number counts as 0, so it lies outside a range of 1 to 5 but
                // inside 0 to 5. The limits themselves are inside.
                const double v = b.rows.number(rowIndex, b.columns[at].field).value_or(0.0);
                outside = v < mark->def->inside->first || v > mark->def->inside->second;
            }
            if (outside) hit = mark->def;
        }
        return hit;
    }

    void paintRow(int rowIndex, double top) {
        const RowLook look = b.look(rowIndex);
        if (look.background.isValid())
            out.fill(out.rect(b.left, top, b.width, table.rowHeight), look.background);
        // Row conditions are tested once here, so the cells check only the marks that apply to
        // this row.
        std::vector<const BoundMark*> marks;
        for (const BoundMark& mark : b.marks)
            if (mark.def->when.matches(b.rows, rowIndex)) marks.push_back(&mark);
        out.font(m_tableStyle, look.style);
        for (size_t at = 0; at < b.columns.size(); ++at) {
            const BoundColumn& column = b.columns[at];
            const QString text = b.cellText(rowIndex, static_cast<int>(at), look);
            const CellMark* hit = markAt(marks, rowIndex, at);
            // The fill goes over the row's background and before the empty-text check, so a marked
            // cell without text still shows its colour.
            if (hit && hit->background.isValid())
                out.fill(out.rect(b.left + column.x, top, column.width, table.rowHeight), hit->background);
            if (text.isEmpty()) continue;
            // The mark's bold and colour win; where it gives none, the row's own apply, and the
            // size stays the row's.
            if (hit)
                out.font(m_tableStyle, TextStyle{{},
                                                 look.style.size,
                                                 hit->bold ? hit->bold : look.style.bold,
                                                 hit->color.isValid() ? hit->color : look.style.color});
            const QRectF cell = out.rect(b.left + column.x + kCellPadding, top,
                                         column.width - 2 * kCellPadding, table.rowHeight);
            const bool label = static_cast<int>(at) == look.labelAt;
            out.text(cell,
                     static_cast<int>(label ? Qt::AlignLeft : alignmentOf(column.def->align)) |
                         Qt::AlignVCenter,
                     text);
            // Puts the row's look back, or the following unmarked cells would be drawn in the
            // mark's style.
            if (hit) out.font(m_tableStyle, look.style);
        }
        out.pen(m_grid, 0.1);
        out.line(b.left, top + table.rowHeight, b.left + b.width, top + table.rowHeight);
        extendRules(top, top + table.rowHeight);
    }

    // `sums` and `fieldAt` run parallel to the columns. The label wins in its own column, and a
    // column with a negative `fieldAt` stays blank.
    void paintTotal(const BoundTotal& total, const std::vector<double>& sums, double top) {
        const TotalRow& def = *total.def;
        const QRectF r = out.rect(b.left, top, b.width, table.rowHeight);
        if (def.background.isValid()) out.fill(r, def.background);
        out.font(m_tableStyle, def.style);
        for (size_t at = 0; at < b.columns.size(); ++at) {
            const BoundColumn& column = b.columns[at];
            const bool label = static_cast<int>(at) == total.labelAt;
            QString text;
            if (label)
                text = def.label;
            else if (total.fieldAt[at] >= 0)
                text = column.def->format ? column.def->format->apply(sums[at])
                                          : QString::number(sums[at], 'g', 15);
            if (text.isEmpty()) continue;
            const QRectF cell = out.rect(b.left + column.x + kCellPadding, top,
                                         column.width - 2 * kCellPadding, table.rowHeight);
            const int flags =
                static_cast<int>(label ? Qt::AlignLeft : alignmentOf(column.def->align)) | Qt::AlignVCenter;
            // Unlike a row's cell, a sum too wide for its column may run past the edge instead of
            // being cut off.
            out.text(cell, flags | Qt::TextDontClip, text);
        }
        out.pen(m_grid, 0.15);
        out.line(b.left, top + table.rowHeight, b.left + b.width, top + table.rowHeight);
        extendRules(top, top + table.rowHeight);
    }

    // The table's vertical rules, drawn once for each unbroken run of header, rows and totals.
    void extendRules(double top, double bottom) {
        // The tolerance absorbs rounding in added heights. A header from 30 to 36 and a row from
        // 36 to 40.5 make one run; a next row at 42.5 draws the rules from 30 to 40.5 and starts a
        // new run.
        if (m_runTop >= 0 && std::abs(top - m_runBottom) > 1e-6) flushRules();
        if (m_runTop < 0) m_runTop = top;
        m_runBottom = bottom;
    }
    void flushRules() {
        // With no run pending this does nothing, so it can be called before any band.
        if (m_runTop < 0) return;
        out.pen(m_grid, 0.15);
        // Columns give their left edges only; the table's right edge is drawn separately below.
        for (const BoundColumn& column : b.columns)
            out.line(b.left + column.x, m_runTop, b.left + column.x, m_runBottom);
        out.line(b.left + b.width, m_runTop, b.left + b.width, m_runBottom);
        m_runTop = m_runBottom = -1;
    }

    // Members are initialised in this order, and later ones read earlier ones: `m_page` and
    // `table` need `b`, and `m_grid` needs `table`.
    const ReportDocument::Bound& b;
    const Page& m_page;
    int m_index;
    const TableLayout& table;
    PagePainter out;
    Span m_all;
    int m_pageRow;
    QColor m_grid;
    TextStyle m_tableStyle;
    // -1 means no run is pending, so the tops passed to extendRules must not be negative.
    double m_runTop = -1;
    double m_runBottom = -1;
};

} // namespace

// `page` counts from 0. A new PageDrawing per page starts with no remembered font, pen or run, so
// nothing carries over from the page before.
void paintPage(const ReportDocument::Bound& document, QPainter& painter, int page) {
    PageDrawing(document, painter, page).paint();
}

} // namespace tovrel::report::bound
