/*
 * Binds a layout to the rows and values of one run and splits the result into pages.
 * ReportDocument::make resolves column names to indexes, cuts the rows into groups, measures the
 * flow area, takes the sums and calls paginate last, since paginate needs all but the sums; the
 * first error ends the work and is returned instead of a document. The outcome lives in one
 * heap-allocated Bound, whose columns, marks and totals point into its own layout. Painting then
 * reads that Bound through look, cellText, image and Scope.
 */
#include "platform/report/report_document.h"

#include "platform/report/report_bound.h"

#include <QImage>
#include <QPageSize>

namespace tovrel::report {

using namespace bound;

namespace bound {

// Blank lines between two filled ones stay; only the ends are cut. A text of nothing but spaces
// and line breaks comes out empty, which make relies on to tell whether a picture was given.
QString tidy(const QString& text) {
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        line = line.trimmed();
    while (!lines.isEmpty() && lines.front().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines.join(u'\n');
}

// The order of the tests decides who wins when names collide: page, pages and printed first, then
// the run's values, then the field of the row. An unknown name, or a field when the row index is
// outside the rows, gives an invalid QVariant. The page count is read at call time, so it is 0
// until paginate has run.
QVariant Scope::value(const QString& name) const {
    if (name == u"page") return m_page + 1;
    if (name == u"pages") return static_cast<int>(m_bound.pages.size());
    if (name == u"printed") return m_bound.printed;
    if (const auto it = m_bound.values.constFind(name); it != m_bound.values.constEnd()) return *it;
    if (m_fieldRow >= 0 && m_fieldRow < m_bound.rows.count()) {
        const int column = m_bound.rows.columnIndex(name);
        if (column >= 0) return m_bound.rows.value(m_fieldRow, column);
    }
    return {};
}

} // namespace bound

namespace {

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

// Each property is merged on its own, so a later rule that sets only a color leaves an earlier
// background in place. Bold, hide and keepWithPrevious can only be switched on: no later rule
// takes them back. The format and label are pointers into the layout's rules and stay valid as
// long as this Bound does.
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

// A rule's label replaces the cell's value altogether. A rule's format applies only where the
// column has a format of its own; other columns show their trimmed text. In a formatted column a
// value that is not a number gives an empty cell, as does a zero under blankZero, whatever format
// the rule brings.
QString ReportDocument::Bound::cellText(int row, int at, const RowLook& look) const {
    if (at == look.labelAt) return *look.label;
    const BoundColumn& column = columns[static_cast<size_t>(at)];
    if (column.def->format) {
        const std::optional<double> n = rows.number(row, column.field);
        if (!n || (column.def->blankZero && *n == 0.0)) return {};
        return (look.format ? *look.format : *column.def->format).apply(*n);
    }
    return rows.text(row, column.field).trimmed();
}

// The span is half open, and a value that is not a number adds 0: 10, a blank and 5 give 15. Only
// the total's own condition picks the rows, so a row hidden by a rule still counts. Columns
// without a summed field keep 0.
std::vector<double> ReportDocument::Bound::sums(const BoundTotal& of, Span span) const {
    std::vector<double> sum(columns.size(), 0.0);
    for (size_t at = 0; at < columns.size(); ++at) {
        if (of.fieldAt[at] < 0) continue;
        for (int row = span.first; row < span.last; ++row)
            if (of.def->when.matches(rows, row)) sum[at] += rows.number(row, of.fieldAt[at]).value_or(0.0);
    }
    return sum;
}

// A failed read is stored as a null image too, so the disk is tried once per path. The returned
// reference survives later calls, because inserting into a std::map moves no existing entry.
const QImage& ReportDocument::Bound::image(const QString& path) const {
    auto it = m_images.find(path);
    if (it == m_images.end()) it = m_images.emplace(path, QImage(path)).first;
    return it->second;
}

// Walks the groups in order and hands each item to place, which decides the page and sets y. It
// relies on the flow area, the groups, the rule label positions and the final summary height being
// set already.
void ReportDocument::Bound::paginate() {
    const TableLayout& table = layout.table;
    const double available = flowBottom - flowTop;
    pages.clear();
    pages.emplace_back();
    double y = 0;
    auto place = [&](Item item, bool tableItem) {
        // The first table item on a page also has to pay for the column header above it. With 100
        // mm available, a header of 8 and rows of 6, fifteen rows end at 98 and the sixteenth
        // would end at 104, so it opens a new page. An item too tall for an empty page is placed
        // there anyway, which avoids an endless run of blank pages.
        const double header = tableItem && !pages.back().table ? table.headerHeight : 0;
        if (y + header + item.height > available && !pages.back().items.empty()) {
            // Rows kept with the row before them move over together with it, unless the
            // chain fills the page anyway.
            std::vector<Item> moved;
            std::vector<Item>& items = pages.back().items;
            // Walks back over the rows that are themselves kept, then one more to the row they
            // hang on. With rows A, B, C on the page, C kept with B, and a kept D arriving, head
            // stops at B: A stays, and B and C move ahead of D. If head reaches 0, moving
            // everything would only leave an empty page behind, so D goes over alone.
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
            // The new page is assumed to carry the table; the summary, the one item placed outside
            // it, undoes this below and starts at the top without a column header.
            y = table.headerHeight;
            pages.back().table = true;
            for (Item& m : moved) {
                m.y = y;
                if (pages.back().firstRow < 0) pages.back().firstRow = m.row;
                pages.back().items.push_back(m);
                y += m.height + m.spaceAfter;
            }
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
        // The test for an empty page prevents a blank sheet when the earlier groups placed
        // nothing, for instance because their rows are all hidden.
        if (table.group.present && table.group.newPage && g > 0 && !pages.back().items.empty()) {
            pages.emplace_back();
            y = 0;
        }
        if (table.group.header.present)
            place({Item::Kind::GroupHeader, span.first, static_cast<int>(g), 0, table.group.header.height},
                  true);
        for (int row = span.first; row < span.last; ++row) {
            const RowLook rowLook = look(row);
            if (rowLook.hide) continue;
            place({Item::Kind::Row, row, static_cast<int>(g), 0, table.rowHeight, rowLook.spaceAfter,
                   rowLook.keepWithPrevious},
                  true);
        }
        if (groupTotal.def)
            place({Item::Kind::GroupTotal, -1, static_cast<int>(g), 0, table.rowHeight}, true);
        // This gap is not checked against the page end. If the next item no longer fits, it starts
        // a new page and y is set afresh, so the gap does not carry over.
        if (table.group.present) y += table.group.spaceAfter;
    }
    if (total.def) place({Item::Kind::Total, -1, -1, 0, table.rowHeight}, true);
    if (layout.summary.present) place({Item::Kind::Summary, -1, -1, 0, layout.summary.height}, false);
    // A report without rows still shows its column header.
    if (pages.front().items.empty() || pages.front().items.front().kind == Item::Kind::Summary) {
        // The summary was placed at the top, so it is pushed down by the header's height. Rows
        // that exist but are all hidden do not bring the header back.
        if (!pages.front().table && rows.count() == 0) {
            pages.front().table = true;
            for (Item& item : pages.front().items)
                item.y += table.headerHeight;
        }
    }
}

std::variant<ReportDocument, LayoutError>
ReportDocument::make(Layout layout, ReportRows rows, ReportValues values, const QDateTime& printed) {
    auto bound = std::make_unique<Bound>();
    Bound& b = *bound;
    // The layout must be in its final place before anything is bound, because the bound columns,
    // marks and totals keep pointers to its elements. From here on its columns, rules and marks
    // may change in content but must not be added, removed or moved.
    b.layout = std::move(layout);
    b.rows = std::move(rows);
    b.values = std::move(values);
    b.printed = printed;
    const QString& file = b.layout.file;
    TableLayout& table = b.layout.table;

    // Gives the position among the table's columns, not the field index in the rows; the two
    // differ whenever the layout orders or omits fields. Case is ignored and the first match wins.
    auto positionOf = [&](const QString& field) {
        for (size_t i = 0; i < table.columns.size(); ++i)
            if (table.columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
        return -1;
    };

    // Rows without columns (a designer opened before any data is there) check no column: no
    // row is ever read, the layout shows its bands and headers.
    const bool noData = b.rows.count() == 0 && b.rows.columns().isEmpty();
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
        // Added in layout order, so b.columns and table.columns share their positions. Without
        // data the field stays -1.
        b.columns.push_back({&column, field, 0, 0});
    }
    for (RowRule& rule : table.rules) {
        if (const QString missing = rule.when.bind(b.rows); !missing.isEmpty()) {
            if (auto e = columnError(rule.line, QStringLiteral("row"), missing)) return *e;
        }
        int at = -1;
        if (!rule.labelColumn.isEmpty()) {
            at = positionOf(rule.labelColumn);
            // A label column is looked up in the layout itself, so a wrong one is an error even
            // when there is no data.
            if (at < 0)
                return LayoutError{
                    file, rule.line, QStringLiteral("row"),
                    QStringLiteral("label-column %1은 표의 열(<column>)이 아닙니다").arg(rule.labelColumn)};
        }
        // One entry per rule, -1 included, since look reads this list by the rule's index.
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
                // The flag field is the column's name with the suffix added: qty with the suffix
                // _flag reads qty_flag. It has to exist in the rows but need not be a column of
                // the table.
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
    // Leaves out.def null when the total is absent, which is what paginate and the sums test. It
    // copies field indexes from b.columns, so the columns have to be bound first. Without a label
    // column the label goes to position 0.
    auto bindTotal = [&](TotalRow& def, BoundTotal& out) -> std::optional<LayoutError> {
        if (!def.present) return std::nullopt;
        if (const QString missing = def.when.bind(b.rows); !missing.isEmpty()) {
            if (auto e = columnError(def.line, QStringLiteral("total"), missing)) return *e;
        }
        out.def = &def;
        out.fieldAt.assign(table.columns.size(), -1);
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
            out.fieldAt[static_cast<size_t>(at)] = b.columns[static_cast<size_t>(at)].field;
        }
        return std::nullopt;
    };
    if (auto error = bindTotal(table.total, b.total)) return *error;
    if (auto error = bindTotal(table.group.total, b.groupTotal)) return *error;

    for (Band* band : {&b.layout.pageHeader, &b.layout.pageFooter, &b.layout.summary, &table.group.header})
        if (auto error = bindBand(*band, b.rows, file); error && !noData) return *error;

    // Groups: runs of one value of the group column; the whole report is one group without.
    if (table.group.present) {
        b.groupField = b.rows.columnIndex(table.group.by);
        if (b.groupField < 0) {
            if (auto e = columnError(table.group.line, QStringLiteral("group"), table.group.by)) return *e;
        }
        int start = 0;
        // The loop runs one step past the last row to close the final run, and the count is tested
        // first so no text is read there. Only neighbouring rows are joined: A, A, B, A gives
        // {0,2}, {2,3} and {3,4}. No rows give no groups.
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
    if (b.layout.orientation == QPageLayout::Landscape) paper.transpose();
    b.pageWidth = paper.width();
    b.pageHeight = paper.height();
    const QMarginsF& m = b.layout.margins;
    b.left = m.left();
    b.width = b.pageWidth - m.left() - m.right();
    b.flowTop = m.top() + (b.layout.pageHeader.present ? b.layout.pageHeader.height : 0);
    b.flowBottom = b.pageHeight - m.bottom() - (b.layout.pageFooter.present ? b.layout.pageFooter.height : 0);
    // Demands room for the column header and two rows, so a page can hold more than its header.
    if (b.width <= 10 || b.flowBottom - b.flowTop < table.headerHeight + 2 * table.rowHeight)
        return LayoutError{file, table.line, QStringLiteral("report"),
                           QStringLiteral("여백과 머리/꼬리 띠를 빼면 표가 들어갈 자리가 없습니다")};
    // The summary is placed as one piece and cannot be split over pages.
    if (b.layout.summary.present && b.layout.summary.height > b.flowBottom - b.flowTop)
        return LayoutError{file, b.layout.summary.line, QStringLiteral("summary"),
                           QStringLiteral("요약 띠가 한 쪽보다 높습니다")};

    // Columns share the printable width in proportion to their widths.
    double widths = 0;
    for (const Column& column : table.columns)
        widths += column.width;
    double x = 0;
    // Widths in the layout are shares, not millimeters: 10, 20 and 30 on 180 mm become 30, 60 and
    // 90. If they add up to 0, the columns are equally wide.
    for (BoundColumn& column : b.columns) {
        column.x = x;
        column.width = widths > 0 ? column.def->width / widths * b.width
                                  : b.width / static_cast<double>(b.columns.size());
        x += column.width;
    }

    // A picture of the summary that the run does not give takes no room: the band ends where
    // the first such picture would begin (a day without a chart, a run from the command line).
    if (b.layout.summary.present) {
        Band& summary = b.layout.summary;
        const Scope scope(b, Span{0, b.rows.count()}, 0, 0);
        // Has to run before paginate, which places the summary by this height. A band 60 high with
        // empty pictures at 12 and 30 ends at 12, whichever is met first. Only the empty pictures
        // are removed; other items stay in the list even if they lie below the new end.
        std::erase_if(summary.items, [&](const BandItem& item) {
            if (item.kind != BandItem::Kind::Image || !tidy(item.text.render(scope)).isEmpty()) return false;
            summary.height = std::min(summary.height, item.y);
            return true;
        });
    }

    if (b.total.def) b.totalSums = b.sums(b.total, Span{0, b.rows.count()});
    // Filled in the order of b.groups, so a group's index finds its sums.
    if (b.groupTotal.def)
        for (const Span& group : b.groups)
            b.groupSums.push_back(b.sums(b.groupTotal, group));

    b.paginate();
    ReportDocument document;
    // Only the pointer moves. The Bound keeps its address, and with it the pointers into its
    // layout, however often the document is moved.
    document.m_bound = std::move(bound);
    return document;
}

// Defined here because destroying the unique_ptr needs the full Bound, which the public header
// only declares. A document that was moved from holds none and may only be destroyed or assigned
// to.
ReportDocument::~ReportDocument() = default;
ReportDocument::ReportDocument(ReportDocument&&) noexcept = default;
ReportDocument& ReportDocument::operator=(ReportDocument&&) noexcept = default;

int ReportDocument::pageCount() const {
    return static_cast<int>(m_bound->pages.size());
}

QPageLayout ReportDocument::pageLayout() const {
    return QPageLayout(QPageSize(m_bound->layout.pageSize), m_bound->layout.orientation,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void ReportDocument::paintPage(QPainter& painter, int page) const {
    if (page < 0 || page >= pageCount()) return;
    // The qualifier is needed: inside the class, the plain name would find this method instead of
    // the free function.
    bound::paintPage(*m_bound, painter, page);
}

} // namespace tovrel::report
