/*
 * Turns a layout and rows into pages and paints them. make() resolves column names to indexes,
 * splits the rows into groups, works out the geometry in millimetres and has paginate() give each
 * row, header, total and summary its page and position; a problem on the way comes back as an
 * error with its line. paintPage() just reads that result, so pages can be painted in any order
 * and at different resolutions. Everything sits in one Bound, whose column, mark and total entries
 * point into the layout it also holds, so that layout's lists must not be resized after binding.
 */
#include "platform/report/report_document.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>

#include <cmath>

namespace tovrel::report {
namespace {

constexpr double kCellPadding = 0.7; // mm left and right of a cell's text

// def points into the layout's column list. A field of -1 gets past make() only when there is no
// data, and then there is no row to read it from.
struct BoundColumn {
    const Column* def = nullptr;
    int field = -1;
    double x = 0; // from the table's left edge
    double width = 0;
};

// Both vectors are as long as the table's column list, so a cell's position indexes them directly.
struct BoundMark {
    const CellMark* def = nullptr;
    std::vector<bool> atColumn; // by column position
    std::vector<int> flagField; // by column position, -1 without a flag column
};

// def stays null when the layout has no such total; paginate() tests it before placing one.
struct BoundTotal {
    const TotalRow* def = nullptr;
    int labelAt = 0;          // column position of the label
    std::vector<int> fieldAt; // by column position: the field summed, or -1
};

// paginate() fills this by position in braces, so the order of the members matters.
struct Item {
    enum class Kind { Row, GroupHeader, GroupTotal, Total, Summary };
    Kind kind = Kind::Row;
    // A group header carries a row as well, the first of its group, from which its band reads
    // fields.
    int row = -1;   // Row
    int group = -1; // GroupHeader, GroupTotal
    double y = 0;   // from the top of the flow area
    double height = 0;
    double spaceAfter = 0;
    bool keepWithPrevious = false;
};

struct Page {
    std::vector<Item> items;
    bool table = false; // has rows below a column header
    // The first row placed on the page, -1 if it has none. Page header, footer and summary read
    // their fields from it.
    int firstRow = -1;
};

struct Span {
    int first = 0;
    int last = 0;
};

// Where a row's look comes from: every rule whose condition holds, later ones winning.
struct RowLook {
    QColor background;
    TextStyle style;
    const NumberFormat* format = nullptr;
    bool hide = false;
    double spaceAfter = 0;
    bool keepWithPrevious = false;
    // Set together with label, so label is not null wherever this is not -1. label points at the
    // rule's own text inside the layout.
    int labelAt = -1;
    const QString* label = nullptr;
};

} // namespace

struct ReportDocument::Bound {
    Layout layout;
    ReportRows rows;
    ReportValues values;
    QDateTime printed;

    std::vector<BoundColumn> columns;
    std::vector<int> ruleLabelAt; // by rule: column position of its label, -1
    std::vector<BoundMark> marks;
    BoundTotal total;
    BoundTotal groupTotal;
    int groupField = -1;
    std::vector<Span> groups;
    std::vector<Page> pages;

    double pageWidth = 0, pageHeight = 0; // mm
    double left = 0, width = 0;           // the printable width inside the margins
    // Measured from the top edge of the paper, unlike an Item's y, which counts from flowTop.
    double flowTop = 0, flowBottom = 0;

    RowLook look(int row) const;
    QString cellText(int row, int at, const RowLook& look) const;
    void paginate();
};

namespace {

// A rendered text without the layout file's indentation: each line trimmed, blank lines at
// either end dropped.
QString tidy(const QString& text) {
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        line = line.trimmed();
    // Blank lines in the middle stay: the lines "", "  A ", "", " B", "" become "A", "", "B".
    while (!lines.isEmpty() && lines.front().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines.join(u'\n');
}

// Answers the names used in a band's text. Built-in names come first, then the run's values, then
// the fields of one row, so a run value hides a column of the same name. The span is the range of
// rows the band speaks for: a group or the whole report.
class Scope final : public TemplateScope {
public:
    Scope(const ReportDocument::Bound& bound, Span span, int fieldRow, int page)
        : m_bound(bound), m_span(span), m_fieldRow(fieldRow), m_page(page) {}

    QVariant value(const QString& name) const override {
        if (name == u"page") return m_page + 1;
        // Known only after paginate(); a text rendered before that sees 0.
        if (name == u"pages") return static_cast<int>(m_bound.pages.size());
        if (name == u"printed") return m_bound.printed;
        if (const auto it = m_bound.values.constFind(name); it != m_bound.values.constEnd()) return *it;
        // A row of -1, or row 0 of an empty report, falls through to an empty value.
        if (m_fieldRow >= 0 && m_fieldRow < m_bound.rows.count()) {
            const int column = m_bound.rows.columnIndex(name);
            if (column >= 0) return m_bound.rows.value(m_fieldRow, column);
        }
        return {};
    }
    const ReportRows& rows() const override { return m_bound.rows; }
    std::pair<int, int> span() const override { return {m_span.first, m_span.last}; }

private:
    const ReportDocument::Bound& m_bound;
    Span m_span;
    int m_fieldRow;
    int m_page;
};

QString missingColumn(const QString& name) {
    return QStringLiteral("표에 %1 열이 없습니다").arg(name);
}

std::optional<LayoutError> bindBand(Band& band, const ReportRows& rows, const QString& file) {
    for (BandItem& item : band.items) {
        if (auto problem = item.text.bind(rows))
            return LayoutError{file, item.line + problem->line - 1,
                               item.kind == BandItem::Kind::Image ? "image" : "text", problem->problem};
    }
    return std::nullopt;
}

} // namespace

// Goes through the rules in layout order and copies just what a matching rule sets. If rule 1 sets
// a red background and rule 2 only bold, a row matching both is red and bold. Both paginate() and
// paintPage() call it, and they get the same answer because neither rows nor rules change after
// make().
RowLook ReportDocument::Bound::look(int row) const {
    RowLook look;
    const std::vector<RowRule>& rules = layout.table.rules;
    for (size_t i = 0; i < rules.size(); ++i) {
        const RowRule& rule = rules[i];
        if (!rule.when.matches(rows, row)) continue;
        if (rule.background.isValid()) look.background = rule.background;
        if (!rule.style.font.isEmpty()) look.style.font = rule.style.font;
        if (rule.style.size > 0) look.style.size = rule.style.size;
        if (rule.style.bold) look.style.bold = rule.style.bold;
        if (rule.style.color.isValid()) look.style.color = rule.style.color;
        if (rule.format) look.format = &*rule.format;
        // Hiding and keeping add up instead of being overridden: once one matching rule asks for
        // it, a later one cannot take it back.
        look.hide = look.hide || rule.hide;
        if (rule.spaceAfter > 0) look.spaceAfter = rule.spaceAfter;
        look.keepWithPrevious = look.keepWithPrevious || rule.keepWithPrevious;
        if (ruleLabelAt[i] >= 0) {
            look.labelAt = ruleLabelAt[i];
            look.label = &rule.label;
        }
    }
    return look;
}

QString ReportDocument::Bound::cellText(int row, int at, const RowLook& look) const {
    // The label replaces the cell's own content, whatever the column holds.
    if (at == look.labelAt) return *look.label;
    const BoundColumn& column = columns[static_cast<size_t>(at)];
    // A rule's format takes effect only in columns that have a format themselves; other columns
    // show their text as it is. A value that is no number leaves a formatted cell blank.
    if (column.def->format) {
        const std::optional<double> n = rows.number(row, column.field);
        if (!n || (column.def->blankZero && *n == 0.0)) return {};
        return (look.format ? *look.format : *column.def->format).apply(*n);
    }
    return rows.text(row, column.field).trimmed();
}

// Stacks the items from top to bottom and starts a page when the next one does not fit. With 100
// mm available, a header of 8 and rows of 6, the first row sits at 8 and the fifteenth ends at 98;
// the sixteenth would end at 104, so it opens page two, again at 8.
void ReportDocument::Bound::paginate() {
    const TableLayout& table = layout.table;
    const double available = flowBottom - flowTop;
    pages.clear();
    pages.emplace_back();
    double y = 0;
    auto place = [&](Item item, bool tableItem) {
        // The first table item on a page must also leave room for the column header, which is not
        // an item of its own.
        const double header = tableItem && !pages.back().table ? table.headerHeight : 0;
        // On an empty page the item is placed even if it is too high, since another page would
        // give it no more room.
        if (y + header + item.height > available && !pages.back().items.empty()) {
            // Rows kept with the row before them move over together with it, unless the
            // chain fills the page anyway.
            std::vector<Item> moved;
            std::vector<Item>& items = pages.back().items;
            // Walks back over the rows that are tied to the row above them, then takes one more,
            // the row the chain hangs on. With rows Z, A, B, C on the page, B and C tied and a
            // tied D arriving, A, B and C move over with D. If the walk reaches the top of the
            // page nothing moves, and D goes over alone.
            if (item.keepWithPrevious) {
                size_t head = items.size();
                while (head > 0 && items[head - 1].kind == Item::Kind::Row &&
                       items[head - 1].keepWithPrevious)
                    --head;
                if (head > 0 && items[head - 1].kind == Item::Kind::Row) --head;
                if (head > 0) {
                    moved.assign(items.begin() + static_cast<std::ptrdiff_t>(head), items.end());
                    items.erase(items.begin() + static_cast<std::ptrdiff_t>(head), items.end());
                }
            }
            pages.emplace_back();
            // The new page is assumed to open with the column header; the moved rows are stacked
            // below it before the new item.
            y = table.headerHeight;
            pages.back().table = true;
            for (Item& m : moved) {
                m.y = y;
                if (pages.back().firstRow < 0) pages.back().firstRow = m.row;
                pages.back().items.push_back(m);
                y += m.height + m.spaceAfter;
            }
            // The summary is no table item, so on a page of its own it starts at the very top
            // without a column header.
            if (!tableItem && moved.empty()) {
                pages.back().table = false;
                y = 0;
            }
        }
        if (tableItem && !pages.back().table) {
            pages.back().table = true;
            y += table.headerHeight;
        }
        item.y = y;
        if (item.kind == Item::Kind::Row && pages.back().firstRow < 0) pages.back().firstRow = item.row;
        pages.back().items.push_back(item);
        y += item.height + item.spaceAfter;
    };
    for (size_t g = 0; g < groups.size(); ++g) {
        const Span span = groups[g];
        // The check for items avoids an empty page when the groups before this one placed nothing.
        // The fresh page has no table yet, so place() reserves the header again.
        if (table.group.present && table.group.newPage && g > 0 && !pages.back().items.empty()) {
            pages.emplace_back();
            y = 0;
        }
        if (table.group.header.present)
            place({Item::Kind::GroupHeader, span.first, static_cast<int>(g), 0, table.group.header.height},
                  true);
        for (int row = span.first; row < span.last; ++row) {
            const RowLook rowLook = look(row);
            // A hidden row takes no room and cannot become the page's first row.
            if (rowLook.hide) continue;
            place({Item::Kind::Row, row, static_cast<int>(g), 0, table.rowHeight, rowLook.spaceAfter,
                   rowLook.keepWithPrevious},
                  true);
        }
        if (groupTotal.def)
            place({Item::Kind::GroupTotal, -1, static_cast<int>(g), 0, table.rowHeight}, true);
        // Moves only the running position, so the gap shows up before whatever is placed next.
        if (table.group.present) y += table.group.spaceAfter;
    }
    if (total.def) place({Item::Kind::Total, -1, -1, 0, table.rowHeight}, true);
    if (layout.summary.present) place({Item::Kind::Summary, -1, -1, 0, layout.summary.height}, false);
    // A report without rows still shows its column header.
    if (pages.front().items.empty() || pages.front().items.front().kind == Item::Kind::Summary) {
        // Only for a report with no rows at all; one whose rows are all hidden does not get the
        // header here. A summary already placed moves down by the header's height.
        if (!pages.front().table && rows.count() == 0) {
            pages.front().table = true;
            for (Item& item : pages.front().items)
                item.y += table.headerHeight;
        }
    }
}

// Checks in the order columns, rules, marks, totals, bands, group column, then space on the page,
// and returns the first problem. The conditions and texts are bound in place inside the Bound's
// own layout, and paginate() runs only once all of that and the geometry stand.
std::variant<ReportDocument, LayoutError>
ReportDocument::make(Layout layout, ReportRows rows, ReportValues values, const QDateTime& printed) {
    // Held on the heap so that the pointers into its layout stay valid when the finished document
    // is moved.
    auto bound = std::make_unique<Bound>();
    Bound& b = *bound;
    b.layout = std::move(layout);
    b.rows = std::move(rows);
    b.values = std::move(values);
    b.printed = printed;
    const QString& file = b.layout.file;
    TableLayout& table = b.layout.table;

    // Position among the layout's columns, not among the fields of the rows; -1 if the table does
    // not show the field. Case is ignored.
    auto positionOf = [&](const QString& field) {
        for (size_t i = 0; i < table.columns.size(); ++i)
            if (table.columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
        return -1;
    };

    // Rows without columns (a designer opened before any data is there) check no column: no
    // row is ever read, the layout shows its bands and headers.
    const bool noData = b.rows.count() == 0 && b.rows.columns().isEmpty();
    // Gives no error when there is no data, so callers carry on with an index of -1. Names that
    // must be columns of the table itself are checked without it and fail even then.
    auto columnError = [&](int line, const QString& element,
                           const QString& name) -> std::optional<LayoutError> {
        if (noData) return std::nullopt;
        return LayoutError{file, line, element, missingColumn(name)};
    };

    for (const Column& column : table.columns) {
        const int field = b.rows.columnIndex(column.field);
        if (field < 0) {
            if (auto e = columnError(column.line, QStringLiteral("column"), column.field)) return *e;
        }
        b.columns.push_back({&column, field, 0, 0});
    }
    for (RowRule& rule : table.rules) {
        if (const QString missing = rule.when.bind(b.rows); !missing.isEmpty()) {
            if (auto e = columnError(rule.line, QStringLiteral("row"), missing)) return *e;
        }
        int at = -1;
        if (!rule.labelColumn.isEmpty()) {
            at = positionOf(rule.labelColumn);
            if (at < 0)
                return LayoutError{
                    file, rule.line, QStringLiteral("row"),
                    QStringLiteral("label-column %1은 표의 열(<column>)이 아닙니다").arg(rule.labelColumn)};
        }
        // Pushed for every rule, also without a label, because look() uses the rule's index for
        // this list.
        b.ruleLabelAt.push_back(at);
    }
    for (CellMark& mark : table.marks) {
        if (const QString missing = mark.when.bind(b.rows); !missing.isEmpty()) {
            if (auto e = columnError(mark.line, QStringLiteral("mark"), missing)) return *e;
        }
        BoundMark bm{&mark, std::vector<bool>(table.columns.size(), false),
                     std::vector<int>(table.columns.size(), -1)};
        for (const QString& name : mark.columns) {
            const int at = positionOf(name);
            if (at < 0)
                return LayoutError{file, mark.line, QStringLiteral("mark"),
                                   QStringLiteral("%1은 표의 열(<column>)이 아닙니다").arg(name)};
            bm.atColumn[static_cast<size_t>(at)] = true;
            if (!mark.flagSuffix.isEmpty()) {
                // The flag is a column of the rows named after the marked column plus the suffix.
                // It need not be shown in the table, so it is looked up in the rows and not with
                // positionOf().
                const int flag = b.rows.columnIndex(name + mark.flagSuffix);
                if (flag < 0) {
                    if (auto e = columnError(mark.line, QStringLiteral("mark"), name + mark.flagSuffix))
                        return *e;
                }
                bm.flagField[static_cast<size_t>(at)] = flag;
            }
        }
        b.marks.push_back(std::move(bm));
    }
    // Shared by the report total and the group total. An absent total returns before def is set,
    // which is how paginate() knows to leave it out.
    auto bindTotal = [&](TotalRow& def, BoundTotal& out) -> std::optional<LayoutError> {
        if (!def.present) return std::nullopt;
        if (const QString missing = def.when.bind(b.rows); !missing.isEmpty()) {
            if (auto e = columnError(def.line, QStringLiteral("total"), missing)) return *e;
        }
        out.def = &def;
        out.fieldAt.assign(table.columns.size(), -1);
        // Without a label column the label goes into the first column.
        out.labelAt = def.labelColumn.isEmpty() ? 0 : positionOf(def.labelColumn);
        if (out.labelAt < 0)
            return LayoutError{
                file, def.line, QStringLiteral("total"),
                QStringLiteral("label-column %1은 표의 열(<column>)이 아닙니다").arg(def.labelColumn)};
        for (const QString& name : def.columns) {
            const int at = positionOf(name);
            if (at < 0)
                return LayoutError{file, def.line, QStringLiteral("total"),
                                   QStringLiteral("%1은 표의 열(<column>)이 아닙니다").arg(name)};
            // Takes over the field index found for the column above, so the columns must be bound
            // before the totals.
            out.fieldAt[static_cast<size_t>(at)] = b.columns[static_cast<size_t>(at)].field;
        }
        return std::nullopt;
    };
    if (auto error = bindTotal(table.total, b.total)) return *error;
    if (auto error = bindTotal(table.group.total, b.groupTotal)) return *error;

    // Without data, a text that does not bind is no reason to refuse the layout.
    for (Band* band : {&b.layout.pageHeader, &b.layout.pageFooter, &b.layout.summary, &table.group.header})
        if (auto error = bindBand(*band, b.rows, file); error && !noData) return *error;

    // Groups: runs of one value of the group column; the whole report is one group without.
    if (table.group.present) {
        b.groupField = b.rows.columnIndex(table.group.by);
        if (b.groupField < 0) {
            if (auto e = columnError(table.group.line, QStringLiteral("group"), table.group.by)) return *e;
        }
        int start = 0;
        // Runs one step past the last row to close the final group; the count is tested first, so
        // that step reads no row. Values A, A, B, A give the spans 0-2, 2-3 and 3-4: a value that
        // comes back later opens a group of its own. An empty report has no groups.
        for (int row = 1; row <= b.rows.count(); ++row) {
            if (row == b.rows.count() ||
                b.rows.text(row, b.groupField).trimmed() != b.rows.text(start, b.groupField).trimmed()) {
                b.groups.push_back({start, row});
                start = row;
            }
        }
    } else {
        b.groups.push_back({0, b.rows.count()});
    }

    QSizeF paper = QPageSize(b.layout.pageSize).size(QPageSize::Millimeter);
    // Width and height are swapped before anything is derived from them.
    if (b.layout.orientation == QPageLayout::Landscape) paper.transpose();
    b.pageWidth = paper.width();
    b.pageHeight = paper.height();
    const QMarginsF& m = b.layout.margins;
    b.left = m.left();
    b.width = b.pageWidth - m.left() - m.right();
    // The flow area is what margins and page bands leave over. On 297 mm of height with margins of
    // 10, a header of 20 and a footer of 10, it runs from 30 to 277.
    b.flowTop = m.top() + (b.layout.pageHeader.present ? b.layout.pageHeader.height : 0);
    b.flowBottom = b.pageHeight - m.bottom() - (b.layout.pageFooter.present ? b.layout.pageFooter.height : 0);
    // There must be room for the column header and two rows, and for more than 10 mm of width.
    if (b.width <= 10 || b.flowBottom - b.flowTop < table.headerHeight + 2 * table.rowHeight)
        return LayoutError{file, table.line, QStringLiteral("report"),
                           QStringLiteral("여백과 머리/꼬리 띠를 빼면 표가 들어갈 자리가 없습니다")};
    if (b.layout.summary.present && b.layout.summary.height > b.flowBottom - b.flowTop)
        return LayoutError{file, b.layout.summary.line, QStringLiteral("summary"),
                           QStringLiteral("요약 띠가 한 쪽보다 높습니다")};

    // Columns share the printable width in proportion to their widths.
    double widths = 0;
    for (const Column& column : table.columns)
        widths += column.width;
    double x = 0;
    // Widths of 20, 30 and 50 on 190 mm become 38, 57 and 95, starting at 0, 38 and 95. If the
    // widths add up to nothing, the columns get equal shares.
    for (BoundColumn& column : b.columns) {
        column.x = x;
        column.width = widths > 0 ? column.def->width / widths * b.width
                                  : b.width / static_cast<double>(b.columns.size());
        x += column.width;
    }

    // A picture of the summary that the run does not give takes no room: the band ends where
    // the first such picture would begin (a day without a chart, a run from the command line).
    if (b.layout.summary.present) {
        // Has to happen before paginate(), which reserves the summary's height. In a band 80 high,
        // a picture at 30 without a source is dropped and the height becomes 30; the smallest such
        // position counts, in whatever order the items come.
        Band& summary = b.layout.summary;
        const Scope scope(b, Span{0, b.rows.count()}, 0, 0);
        std::erase_if(summary.items, [&](const BandItem& item) {
            if (item.kind != BandItem::Kind::Image || !tidy(item.text.render(scope)).isEmpty()) return false;
            summary.height = std::min(summary.height, item.y);
            return true;
        });
    }

    b.paginate();
    ReportDocument document;
    document.m_bound = std::move(bound);
    return document;
}

// Defaulted here, where Bound is a complete type. A document that has been moved from has given up
// its Bound and must not be asked for pages.
ReportDocument::~ReportDocument() = default;
ReportDocument::ReportDocument(ReportDocument&&) noexcept = default;
ReportDocument& ReportDocument::operator=(ReportDocument&&) noexcept = default;

int ReportDocument::pageCount() const {
    return static_cast<int>(m_bound->pages.size());
}

// Carries no margins because the layout's own are already part of left, flowTop and flowBottom;
// positions count from the corner of the paper.
QPageLayout ReportDocument::pageLayout() const {
    return QPageLayout(QPageSize(m_bound->layout.pageSize), m_bound->layout.orientation,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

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
    // The scale is pixels per millimetre, taken from the horizontal resolution for both
    // directions: at 254 dpi one millimetre is 10 pixels.
    PagePainter(QPainter& painter, const Layout& layout)
        : m_p(painter), m_scale(painter.device()->logicalDpiX() / 25.4), m_base(layout.base) {}

    double px(double mm) const { return mm * m_scale; }
    QRectF rect(double x, double y, double w, double h) const { return QRectF(px(x), px(y), px(w), px(h)); }

    // Each property is taken from over, then style, then the layout's base, whichever sets it
    // first. Bold is optional, so an explicit "not bold" also wins over a bold style below it.
    // Text is drawn in the pen's colour, so this sets the pen too and must be called again before
    // text once a line or frame has been drawn.
    void font(const TextStyle& style, const TextStyle& over = {}) {
        const QString family = !over.font.isEmpty()    ? over.font
                               : !style.font.isEmpty() ? style.font
                                                       : m_base.font;
        const double size = over.size > 0 ? over.size : style.size > 0 ? style.size : m_base.size;
        const bool bold = over.bold ? *over.bold : style.bold ? *style.bold : m_base.bold.value_or(false);
        const QColor color = over.color.isValid()    ? over.color
                             : style.color.isValid() ? style.color
                                                     : m_base.color;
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
        pen(color.isValid() ? color : QColor(Qt::black), 0);
    }
    // Works from remembered values, so the painter's pen must be changed only through here; a
    // direct setPen would leave the memory wrong and a later change could be skipped.
    void pen(const QColor& color, double widthMm) {
        if (m_penSet && color == m_penColor && widthMm == m_penWidth) return;
        m_p.setPen(QPen(color, px(widthMm)));
        m_penColor = color;
        m_penWidth = widthMm;
        m_penSet = true;
    }
    void fill(const QRectF& r, const QColor& color) { m_p.fillRect(r, color); }
    void text(const QRectF& r, int flags, const QString& text) { m_p.drawText(r, flags, text); }
    void line(double x1, double y1, double x2, double y2) {
        m_p.drawLine(QPointF(px(x1), px(y1)), QPointF(px(x2), px(y2)));
    }
    QPainter& painter() { return m_p; }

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

} // namespace

// An index outside the pages draws nothing. The painter's origin is expected at the corner of the
// paper.
void ReportDocument::paintPage(QPainter& painter, int pageIndex) const {
    const Bound& b = *m_bound;
    if (pageIndex < 0 || pageIndex >= pageCount()) return;
    const Page& page = b.pages[static_cast<size_t>(pageIndex)];
    const TableLayout& table = b.layout.table;
    PagePainter out(painter, b.layout);
    const Span all{0, b.rows.count()};
    // A page without rows, such as one holding just the summary, falls back to the report's first
    // row; an empty report has none.
    const int pageRow = page.firstRow >= 0 ? page.firstRow : (b.rows.count() > 0 ? 0 : -1);
    const QColor grid = table.grid.isValid() ? table.grid : QColor(0x90, 0x90, 0x90);
    TextStyle tableStyle;
    tableStyle.size = table.fontSize;

    // Paints the items in layout order, so later ones lie on top. A negative width or height
    // reaches to the band's edge: in a band 190 wide, an item at 150 without a width gets 40.
    auto paintBand = [&](const Band& band, double top, const Scope& scope) {
        const double bandWidth = b.width;
        for (const BandItem& item : band.items) {
            const double w = item.width >= 0 ? item.width : bandWidth - item.x;
            const double h = item.height >= 0 ? item.height : band.height - item.y;
            const QRectF r = out.rect(b.left + item.x, top + item.y, w, h);
            switch (item.kind) {
            case BandItem::Kind::Text: {
                if (item.background.isValid()) out.fill(r, item.background);
                if (item.border.isValid()) {
                    out.pen(item.border, item.lineWidth);
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(r);
                }
                out.font(item.style);
                // Text with a height of its own is centred in it; text without one starts at the
                // top. The padding keeps it off a frame or the edge of a fill.
                const int flags = static_cast<int>(alignmentOf(item.align)) |
                                  (item.height >= 0 ? Qt::AlignVCenter : Qt::AlignTop) | Qt::TextWordWrap;
                const QRectF inner = item.border.isValid() || item.background.isValid()
                                         ? r.adjusted(out.px(kCellPadding), 0, -out.px(kCellPadding), 0)
                                         : r;
                out.text(inner, flags, tidy(item.text.render(scope)));
                break;
            }
            case BandItem::Kind::Line:
                // Without an end point the line runs to the band's right edge and stays level.
                out.pen(item.border.isValid() ? item.border : QColor(Qt::black), item.lineWidth);
                out.line(b.left + item.x, top + item.y, b.left + (item.x2 >= 0 ? item.x2 : bandWidth),
                         top + (item.y2 >= 0 ? item.y2 : item.y));
                break;
            case BandItem::Kind::Box:
                if (item.background.isValid()) out.fill(r, item.background);
                if (item.border.isValid()) {
                    out.pen(item.border, item.lineWidth);
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(r);
                }
                break;
            case BandItem::Kind::Image: {
                QString source = tidy(item.text.render(scope));
                // No picture given (a run value the caller left out): the band stays blank.
                if (source.isEmpty()) break;
                // A relative path counts from the layout file's folder, not from the working
                // directory.
                if (QFileInfo(source).isRelative()) source = QFileInfo(b.layout.file).dir().filePath(source);
                const QImage image(source);
                if (image.isNull()) {
                    out.pen(QColor(0xb0, 0xb0, 0xb0), 0.2);
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(r);
                    out.font({}, TextStyle{{}, 0, false, QColor(0x90, 0x90, 0x90)});
                    out.text(r, Qt::AlignCenter, QStringLiteral("그림 없음"));
                } else {
                    // Scaled to fit whole and centred: a picture of 400 by 200 in a square of 100
                    // becomes 100 by 50, with 25 free above and below.
                    const QSizeF fitted = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                    const QRectF target(r.center().x() - fitted.width() / 2,
                                        r.center().y() - fitted.height() / 2, fitted.width(),
                                        fitted.height());
                    painter.drawImage(target, image);
                }
                break;
            }
            }
        }
    };

    // Vertical rules of the table, drawn once per run of rows.
    double runTop = -1;
    double runBottom = -1;
    // Draws the left edge of each column and the right edge of the table over the collected run,
    // then marks the run as empty with -1.
    auto flushRun = [&] {
        if (runTop < 0) return;
        out.pen(grid, 0.15);
        for (const BoundColumn& column : b.columns)
            out.line(b.left + column.x, runTop, b.left + column.x, runBottom);
        out.line(b.left + b.width, runTop, b.left + b.width, runBottom);
        runTop = runBottom = -1;
    };
    // Rows that touch are joined into one run; a gap ends it. Rows 6 high at 40 and, after 2 mm of
    // space, at 48 give the runs 40-46 and 48-54, so no vertical rule crosses the gap. The
    // tolerance absorbs rounding in the added heights.
    auto extendRun = [&](double top, double bottom) {
        if (runTop >= 0 && std::abs(top - runBottom) > 1e-6) flushRun();
        if (runTop < 0) runTop = top;
        runBottom = bottom;
    };

    // Group totals and the report total differ only in the span they add up. In the label's column
    // the label is shown even if that column is also summed.
    auto paintTotal = [&](const BoundTotal& total, Span span, double top) {
        const TotalRow& def = *total.def;
        const QRectF r = out.rect(b.left, top, b.width, table.rowHeight);
        if (def.background.isValid()) out.fill(r, def.background);
        out.font(tableStyle, def.style);
        for (size_t at = 0; at < b.columns.size(); ++at) {
            const BoundColumn& column = b.columns[at];
            QString text;
            if (static_cast<int>(at) == total.labelAt) {
                text = def.label;
            } else if (total.fieldAt[at] >= 0) {
                // Added up from the rows at each painting. Hidden rows count as well, unless the
                // total's condition leaves them out; a value that is no number adds 0.
                double sum = 0;
                for (int row = span.first; row < span.last; ++row)
                    if (def.when.matches(b.rows, row))
                        sum += b.rows.number(row, total.fieldAt[at]).value_or(0.0);
                // Without a column format, 15 digits hide binary rounding: 0.1 + 0.2 prints as
                // 0.3.
                text = column.def->format ? column.def->format->apply(sum) : QString::number(sum, 'g', 15);
            }
            if (text.isEmpty()) continue;
            const QRectF cell = out.rect(b.left + column.x + kCellPadding, top,
                                         column.width - 2 * kCellPadding, table.rowHeight);
            const int flags =
                static_cast<int>(static_cast<int>(at) == total.labelAt ? Qt::AlignLeft
                                                                       : alignmentOf(column.def->align)) |
                Qt::AlignVCenter;
            // A sum wider than its cell runs over the edge instead of being cut off, so no digits
            // go missing.
            out.text(cell, flags | Qt::TextDontClip, text);
        }
        out.pen(grid, 0.15);
        out.line(b.left, top + table.rowHeight, b.left + b.width, top + table.rowHeight);
        extendRun(top, top + table.rowHeight);
    };

    // Page header.
    if (b.layout.pageHeader.present)
        paintBand(b.layout.pageHeader, b.layout.margins.top(), Scope(b, all, pageRow, pageIndex));

    // Column header.
    if (page.table) {
        // Not one of the page's items: paginate() left this strip free and set the page's table
        // flag.
        const double top = b.flowTop;
        const QRectF r = out.rect(b.left, top, b.width, table.headerHeight);
        if (table.headerBackground.isValid()) out.fill(r, table.headerBackground);
        out.font(tableStyle, table.headerStyle);
        for (const BoundColumn& column : b.columns)
            out.text(out.rect(b.left + column.x, top, column.width, table.headerHeight),
                     Qt::AlignCenter | Qt::TextWordWrap, column.def->title);
        out.pen(grid, 0.3);
        out.line(b.left, top, b.left + b.width, top);
        out.line(b.left, top + table.headerHeight, b.left + b.width, top + table.headerHeight);
        extendRun(top, top + table.headerHeight);
    }

    for (const Item& item : page.items) {
        const double top = b.flowTop + item.y;
        switch (item.kind) {
        case Item::Kind::Row: {
            const RowLook look = b.look(item.row);
            if (look.background.isValid())
                out.fill(out.rect(b.left, top, b.width, table.rowHeight), look.background);
            std::vector<const BoundMark*> marks;
            // The condition depends on the row alone, so it is tested once per row and not again
            // for each cell.
            for (const BoundMark& mark : b.marks)
                if (mark.def->when.matches(b.rows, item.row)) marks.push_back(&mark);
            out.font(tableStyle, look.style);
            for (size_t at = 0; at < b.columns.size(); ++at) {
                const BoundColumn& column = b.columns[at];
                const QString text = b.cellText(item.row, static_cast<int>(at), look);
                const CellMark* hit = nullptr;
                // A flag column decides if there is one; the range is used only without it. Limits
                // count as inside: with 2 to 8, the value 8 is not marked and 9 is. Among several
                // marks that apply, the last one wins.
                for (const BoundMark* mark : marks) {
                    if (!mark->atColumn[at]) continue;
                    bool outside = false;
                    if (mark->flagField[at] >= 0) {
                        outside = b.rows.number(item.row, mark->flagField[at]).value_or(0.0) != 0.0;
                    } else if (mark->def->inside) {
                        const double v = b.rows.number(item.row, column.field).value_or(0.0);
                        outside = v < mark->def->inside->first || v > mark->def->inside->second;
                    }
                    if (outside) hit = mark->def;
                }
                // Painted before the test for empty text, so an empty cell can still show its
                // mark, and after the row's background, so it lies on top.
                if (hit && hit->background.isValid())
                    out.fill(out.rect(b.left + column.x, top, column.width, table.rowHeight),
                             hit->background);
                if (text.isEmpty()) continue;
                // The mark's bold and colour come before the row's; where the mark sets none, the
                // row's stay. The row's font is put back after the cell so the next one does not
                // inherit the mark.
                if (hit)
                    out.font(tableStyle, TextStyle{{},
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
                if (hit) out.font(tableStyle, look.style);
            }
            // The rule is drawn after the cells, because it changes the pen their text depends on.
            out.pen(grid, 0.1);
            out.line(b.left, top + table.rowHeight, b.left + b.width, top + table.rowHeight);
            extendRun(top, top + table.rowHeight);
            break;
        }
        case Item::Kind::GroupHeader:
            // The vertical rules end above the band, so they do not run through the group's
            // heading.
            flushRun();
            paintBand(table.group.header, top,
                      Scope(b, b.groups[static_cast<size_t>(item.group)], item.row, pageIndex));
            break;
        case Item::Kind::GroupTotal:
            paintTotal(b.groupTotal, b.groups[static_cast<size_t>(item.group)], top);
            break;
        case Item::Kind::Total:
            paintTotal(b.total, all, top);
            break;
        case Item::Kind::Summary:
            flushRun();
            // Speaks for all rows, but its plain fields come from the first row of the page it
            // landed on.
            paintBand(b.layout.summary, top, Scope(b, all, pageRow, pageIndex));
            break;
        }
    }
    // The last run has nothing after it to end it.
    flushRun();

    // flowBottom was set by taking the footer's height and the margin off the page, so the band
    // fits exactly below the flow area.
    if (b.layout.pageFooter.present)
        paintBand(b.layout.pageFooter, b.flowBottom, Scope(b, all, pageRow, pageIndex));
}

} // namespace tovrel::report
