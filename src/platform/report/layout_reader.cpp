/*
 * Parses the XML text of a report layout into a Layout, or gives back the first problem found as a
 * LayoutError. A Reader walks the text once, in document order: the method for an element begins
 * on its start tag, reads the attributes, then moves on to the end tag, which leaves its caller
 * ready for the next sibling. The attribute helpers look at the current start tag, so they must
 * run before the reader moves. Problems are thrown as Failure from whatever depth and become a
 * return value in readLayoutText(), which readLayoutFile() calls with the decoded file.
 */
#include "platform/report/layout_reader.h"

#include <QFile>
#include <QXmlStreamReader>

#include <set>

namespace tovrel::report {
namespace {

// Thrown inside the reader only, turned into the LayoutError it carries.
struct Failure {
    LayoutError error;
};

// One Reader serves for one text, since read() uses up m_xml. The const methods leave the reading
// position alone; the others move it forward.
class Reader {
public:
    Reader(const QString& text, const QString& file) : m_xml(text), m_file(file) {}

    // The layout starts out with the defaults of its structs, and the methods below fill it in
    // place. A failure on the way throws, so a half-filled layout does not reach the caller.
    Layout read() {
        Layout layout;
        layout.file = m_file;
        if (!nextElement()) fail(0, {}, QStringLiteral("양식이 비어 있습니다 (<report> 요소가 없습니다)"));
        if (m_xml.name() != u"report")
            fail(line(), tag(), QStringLiteral("맨 바깥 요소는 <report>이어야 합니다"));
        readReport(layout);
        return layout;
    }

private:
    // Ends the reading at the first problem. As it does not return, callers such as flag() and
    // align() need no value after it.
    [[noreturn]] void fail(int at, const QString& element, const QString& problem) const {
        throw Failure{LayoutError{m_file, at, element, problem}};
    }
    int line() const { return static_cast<int>(m_xml.lineNumber()); }
    QString tag() const { return m_xml.name().toString(); }

    // The next start element inside the current one; false at its end.
    bool nextElement() {
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement) return true;
            if (token == QXmlStreamReader::EndElement) return false;
            // White space between elements is layout of the file and is skipped, as are XML
            // comments. Other characters are refused here; the text of a <text> element does not
            // come this way, because readItem() takes it with readElementText().
            if (token == QXmlStreamReader::Characters && !m_xml.isWhitespace())
                fail(line(), {},
                     QStringLiteral("요소 밖에 글자가 있습니다: \"%1\"")
                         .arg(m_xml.text().trimmed().toString()));
        }
        // atEnd() is also true after a parse error, so the loop alone cannot tell broken XML from
        // a finished document.
        if (m_xml.hasError()) xmlFailure();
        return false;
    }
    [[noreturn]] void xmlFailure() const {
        fail(line(), {}, QStringLiteral("XML 오류: %1").arg(m_xml.errorString()));
    }

    // Refuses attributes outside the list, so that a misspelt name is reported instead of silently
    // leaving a default in force. An attribute newly read by a method must be added to its list as
    // well.
    void allow(std::initializer_list<const char16_t*> names) const {
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            bool known = false;
            for (const char16_t* n : names)
                known = known || a.name() == QStringView(n);
            if (!known) fail(line(), tag(), QStringLiteral("알 수 없는 속성 %1").arg(a.name().toString()));
        }
    }
    // A missing attribute and an empty one both give an empty string; where the difference
    // matters, callers ask has() first.
    QString attr(const char16_t* name) const {
        return m_xml.attributes().value(QString::fromUtf16(name)).toString();
    }
    bool has(const char16_t* name) const { return m_xml.attributes().hasAttribute(QString::fromUtf16(name)); }

    // The fallback stands for a missing attribute and is not checked, so it may be negative. With
    // a fallback of -1 for a width, -1 in the layout means that none was written, as width="-1"
    // itself is refused. An empty value, size="" for instance, is an error and not the fallback.
    double number(const char16_t* name, double fallback) const {
        if (!has(name)) return fallback;
        bool ok = false;
        const double v = attr(name).toDouble(&ok);
        if (!ok || v < 0)
            fail(line(), tag(),
                 QStringLiteral("%1=\"%2\"은 0 이상의 수여야 합니다")
                     .arg(QString::fromUtf16(name), attr(name)));
        return v;
    }
    // Three outcomes: nullopt when the attribute is missing, else the value. For bold this keeps
    // "not said" apart from "not bold"; callers that need a plain bool add value_or(false).
    std::optional<bool> flag(const char16_t* name) const {
        if (!has(name)) return std::nullopt;
        const QString v = attr(name);
        if (v == u"true" || v == u"yes") return true;
        if (v == u"false" || v == u"no") return false;
        fail(line(), tag(),
             QStringLiteral("%1=\"%2\"은 true 또는 false여야 합니다").arg(QString::fromUtf16(name), v));
    }
    // A missing attribute gives an invalid QColor, which the layout takes as "none set"; a written
    // value that is no colour is an error.
    QColor color(const char16_t* name) const {
        if (!has(name)) return {};
        const QColor c = QColor::fromString(attr(name));
        if (!c.isValid())
            fail(line(), tag(),
                 QStringLiteral("%1=\"%2\"은 색이 아닙니다 (예: #c0c0c0)")
                     .arg(QString::fromUtf16(name), attr(name)));
        return c;
    }
    Align align() const {
        const QString v = attr(u"align");
        if (v.isEmpty() || v == u"left") return Align::Left;
        if (v == u"center") return Align::Center;
        if (v == u"right") return Align::Right;
        fail(line(), tag(), QStringLiteral("align=\"%1\"은 left, center, right 중 하나여야 합니다").arg(v));
    }
    // Attributes left out yield the values that TextStyle reads as "the enclosing one". An element
    // whose allow() list lacks one of these four, as <total> lacks font, gets that value too.
    TextStyle style() const {
        TextStyle s;
        s.font = attr(u"font");
        s.size = number(u"size", 0);
        s.bold = flag(u"bold");
        s.color = color(u"color");
        return s;
    }
    std::optional<NumberFormat> format() const {
        if (!has(u"format")) return std::nullopt;
        std::optional<NumberFormat> f = NumberFormat::parse(attr(u"format"));
        if (!f)
            fail(
                line(), tag(),
                QStringLiteral("format=\"%1\"은 수 형식이 아닙니다 (예: 4.0, 6.1, .2)").arg(attr(u"format")));
        return f;
    }
    // A missing attribute is handed to RowCondition::parse as empty text, so the parser decides
    // what no condition means. Its own wording of a problem becomes the message.
    RowCondition condition(const char16_t* name) const {
        QString problem;
        std::optional<RowCondition> c = RowCondition::parse(attr(name), problem);
        if (!c) fail(line(), tag(), problem);
        return *c;
    }
    QStringList names(const char16_t* name) const { return attr(name).split(u' ', Qt::SkipEmptyParts); }
    // Besides refusing child elements and stray text, this moves the reader to the end tag. It has
    // to come after the last attribute is read, and leaving it out would make the caller's loop
    // take this element's end for its own.
    void noChildren() {
        if (nextElement()) fail(line(), tag(), QStringLiteral("이 자리에 올 수 없는 요소입니다"));
    }

    // The child elements may come in whatever order; the layout has a fixed place for each.
    void readReport(Layout& layout) {
        allow({u"page", u"orientation", u"margins", u"font", u"size"});
        const QString page = attr(u"page");
        if (page.isEmpty() || page.compare(u"A4", Qt::CaseInsensitive) == 0)
            layout.pageSize = QPageSize::A4;
        else if (page.compare(u"A3", Qt::CaseInsensitive) == 0)
            layout.pageSize = QPageSize::A3;
        else if (page.compare(u"B4", Qt::CaseInsensitive) == 0)
            layout.pageSize = QPageSize::B4;
        else if (page.compare(u"Letter", Qt::CaseInsensitive) == 0)
            layout.pageSize = QPageSize::Letter;
        else
            fail(line(), tag(),
                 QStringLiteral("page=\"%1\"은 A4, A3, B4, Letter 중 하나여야 합니다").arg(page));
        const QString orientation = attr(u"orientation");
        if (orientation == u"landscape")
            layout.orientation = QPageLayout::Landscape;
        else if (orientation.isEmpty() || orientation == u"portrait")
            layout.orientation = QPageLayout::Portrait;
        else
            fail(line(), tag(),
                 QStringLiteral("orientation=\"%1\"은 portrait 또는 landscape여야 합니다").arg(orientation));
        // Without the attribute the margins set in Layout stay as they are.
        if (has(u"margins")) {
            QList<double> m;
            for (const QString& part : names(u"margins")) {
                bool ok = false;
                m.append(part.toDouble(&ok));
                if (!ok) m.clear();
            }
            // One number stands for all four sides: margins="15" becomes 15 15 15 15. Two or three
            // numbers are refused below.
            if (m.size() == 1) m = {m[0], m[0], m[0], m[0]};
            if (m.size() != 4)
                fail(line(), tag(),
                     QStringLiteral("margins는 수 하나 또는 넷(왼쪽 위 오른쪽 아래, mm)이어야 합니다"));
            layout.margins = QMarginsF(m[0], m[1], m[2], m[3]);
        }
        // Without the has() check a missing font would replace the default font with an empty
        // name.
        if (has(u"font")) layout.base.font = attr(u"font");
        layout.base.size = number(u"size", layout.base.size);
        // Names of the elements met so far: insert() reports false for a repeated one. <table> is
        // left out of the first check because its own branch makes the same one, and its entry
        // also answers the question after the loop whether there was a table.
        std::set<QString> seen;
        while (nextElement()) {
            const QString name = tag();
            if (name != u"table" && !seen.insert(name).second)
                fail(line(), name, QStringLiteral("<%1>은 한 번만 올 수 있습니다").arg(name));
            if (name == u"page-header")
                readBand(layout.pageHeader);
            else if (name == u"page-footer")
                readBand(layout.pageFooter);
            else if (name == u"summary")
                readBand(layout.summary);
            else if (name == u"table") {
                if (!seen.insert(name).second)
                    fail(line(), name, QStringLiteral("<table>은 한 번만 올 수 있습니다"));
                readTable(layout.table);
            } else
                fail(line(), name,
                     QStringLiteral(
                         "<report> 안에 올 수 없는 요소입니다 (page-header, table, summary, page-footer)"));
        }
        // The reader now stands at the end of <report>, so that is the line reported.
        if (!seen.contains(QStringLiteral("table")))
            fail(line(), QStringLiteral("report"), QStringLiteral("<table>이 없습니다"));
    }

    void readBand(Band& band) {
        allow({u"height"});
        // Tells a band that was written, even one without items, from a band missing in the file.
        // The height of 10 applies to a written band alone; a missing one keeps 0.
        band.present = true;
        band.line = line();
        band.height = number(u"height", 10);
        while (nextElement())
            band.items.push_back(readItem());
    }

    BandItem readItem() {
        BandItem item;
        item.line = line();
        const QString name = tag();
        // Position and size as text, box and image share them. A width or height left out becomes
        // -1, to the band's edge. Lines do not use this, as their width means something else.
        auto place = [&] {
            item.x = number(u"x", 0);
            item.y = number(u"y", 0);
            item.width = number(u"width", -1);
            item.height = number(u"height", -1);
        };
        if (name == u"text") {
            allow({u"x", u"y", u"width", u"height", u"align", u"font", u"size", u"bold", u"color",
                   u"background", u"border"});
            item.kind = BandItem::Kind::Text;
            place();
            item.align = align();
            item.style = style();
            item.background = color(u"background");
            item.border = color(u"border");
            // readElementText() moves the reader to the end tag, so the starting line is kept
            // first for problems inside the text. The attributes above also have to be read before
            // it.
            const int at = line();
            const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (m_xml.hasError()) fail(line(), name, QStringLiteral("<text> 안에는 글자만 올 수 있습니다"));
            item.text = parseTemplate(text, at, name);
        } else if (name == u"line") {
            // On a line, width is the thickness of the stroke and goes to lineWidth, while
            // item.width stays unset. The colour goes to border, the same field that holds a box's
            // outline colour.
            allow({u"x", u"y", u"x2", u"y2", u"width", u"color"});
            item.kind = BandItem::Kind::Line;
            item.x = number(u"x", 0);
            item.y = number(u"y", 0);
            item.x2 = number(u"x2", -1);
            item.y2 = number(u"y2", -1);
            item.lineWidth = number(u"width", 0.2);
            item.border = color(u"color");
            noChildren();
        } else if (name == u"box") {
            allow({u"x", u"y", u"width", u"height", u"border", u"background", u"line-width"});
            item.kind = BandItem::Kind::Box;
            place();
            item.border = color(u"border");
            item.background = color(u"background");
            item.lineWidth = number(u"line-width", 0.2);
            noChildren();
        } else if (name == u"image") {
            allow({u"x", u"y", u"width", u"height", u"src"});
            item.kind = BandItem::Kind::Image;
            place();
            if (!has(u"src")) fail(line(), name, QStringLiteral("src가 없습니다 (예: src=\"{{chart}}\")"));
            // The file name is a template like a text, so it can be filled in from a tag such as
            // {{chart}}.
            item.text = parseTemplate(attr(u"src"), line(), name);
            noChildren();
        } else {
            fail(line(), name, QStringLiteral("띠 안에 올 수 없는 요소입니다 (text, line, box, image)"));
        }
        return item;
    }

    TextTemplate parseTemplate(const QString& text, int at, const QString& element) const {
        TextTemplate::Problem problem;
        std::optional<TextTemplate> parsed = TextTemplate::parse(text, problem);
        if (!parsed) fail(at + problem.line - 1, element, problem.problem);
        return std::move(*parsed);
    }

    void readTable(TableLayout& table) {
        allow({u"row-height", u"header-height", u"header-background", u"header-color", u"header-size",
               u"grid", u"size"});
        // Kept for the check after the loop: by then the reader is at the table's end, and the
        // message should point to its start.
        table.line = line();
        table.rowHeight = number(u"row-height", table.rowHeight);
        table.headerHeight = number(u"header-height", table.headerHeight);
        table.headerBackground = color(u"header-background");
        table.headerStyle.color = color(u"header-color");
        table.headerStyle.size = number(u"header-size", 0);
        // Header titles are bold by rule; there is no attribute to change it.
        table.headerStyle.bold = true;
        table.grid = color(u"grid");
        table.fontSize = number(u"size", 0);
        // number() lets 0 through, which is no usable row height. Columns, row rules and marks are
        // then collected in file order.
        if (table.rowHeight <= 0) fail(line(), tag(), QStringLiteral("row-height는 0보다 커야 합니다"));
        while (nextElement()) {
            const QString name = tag();
            if (name == u"column")
                table.columns.push_back(readColumn());
            else if (name == u"row")
                table.rules.push_back(readRule());
            else if (name == u"mark")
                table.marks.push_back(readMark());
            else if (name == u"total") {
                // The present flag set by readTotal() shows a second <total>, in the way the set
                // of names does in readReport().
                if (table.total.present)
                    fail(line(), name, QStringLiteral("<total>은 한 번만 올 수 있습니다"));
                table.total = readTotal();
            } else if (name == u"group") {
                if (table.group.present)
                    fail(line(), name, QStringLiteral("<group>은 한 번만 올 수 있습니다"));
                readGroup(table.group);
            } else
                fail(line(), name,
                     QStringLiteral("<table> 안에 올 수 없는 요소입니다 (column, row, mark, group, total)"));
        }
        if (table.columns.empty())
            fail(table.line, QStringLiteral("table"), QStringLiteral("<column>이 하나도 없습니다"));
    }

    Column readColumn() {
        allow({u"field", u"title", u"width", u"align", u"format", u"blank-zero"});
        Column c;
        c.line = line();
        c.field = attr(u"field");
        // An empty field is refused like a missing one, since attr() gives the same for both.
        if (c.field.isEmpty()) fail(line(), tag(), QStringLiteral("field가 없습니다"));
        c.title = attr(u"title");
        c.width = number(u"width", 10);
        c.align = align();
        c.format = format();
        c.blankZero = flag(u"blank-zero").value_or(false);
        noChildren();
        return c;
    }

    // Reads one <row> rule. Apart from the condition its attributes are optional, and those left
    // out keep the values that change nothing, such as no format, no hiding and no space after.
    RowRule readRule() {
        allow({u"when", u"background", u"color", u"bold", u"size", u"font", u"format", u"hide",
               u"space-after", u"label", u"label-column", u"keep-with-previous"});
        RowRule r;
        r.line = line();
        r.when = condition(u"when");
        r.background = color(u"background");
        r.style = style();
        r.format = format();
        r.hide = flag(u"hide").value_or(false);
        r.spaceAfter = number(u"space-after", 0);
        r.keepWithPrevious = flag(u"keep-with-previous").value_or(false);
        r.label = attr(u"label");
        r.labelColumn = attr(u"label-column");
        // A label needs to know which column it replaces. The reverse, a label-column without a
        // label, is accepted.
        if (!r.label.isEmpty() && r.labelColumn.isEmpty())
            fail(line(), tag(), QStringLiteral("label에는 label-column(글을 넣을 열)이 함께 있어야 합니다"));
        noChildren();
        return r;
    }

    CellMark readMark() {
        allow({u"columns", u"when", u"inside", u"flag-suffix", u"color", u"background", u"bold"});
        CellMark m;
        m.line = line();
        m.columns = names(u"columns");
        if (m.columns.isEmpty()) fail(line(), tag(), QStringLiteral("columns가 없습니다"));
        m.when = condition(u"when");
        if (has(u"inside")) {
            const QStringList parts = names(u"inside");
            bool ok1 = false;
            bool ok2 = false;
            // value() gives an empty string for a missing part, whose conversion fails, so
            // inside="5" ends in the message below and not in an index out of range. "-3 3" gives
            // low -3 and high 3; "3 -3" is refused, while equal limits are accepted.
            const double low = parts.value(0).toDouble(&ok1);
            const double high = parts.value(1).toDouble(&ok2);
            if (parts.size() != 2 || !ok1 || !ok2 || low > high)
                fail(line(), tag(), QStringLiteral("inside는 \"아래한계 위한계\"여야 합니다 (예: -3 3)"));
            m.inside = std::make_pair(low, high);
        }
        m.flagSuffix = attr(u"flag-suffix");
        // A mark with neither test could not pick out a cell. Both may be given together.
        if (!m.inside && m.flagSuffix.isEmpty())
            fail(line(), tag(), QStringLiteral("inside 또는 flag-suffix 가운데 하나가 있어야 합니다"));
        m.color = color(u"color");
        m.background = color(u"background");
        m.bold = flag(u"bold");
        noChildren();
        return m;
    }

    // Serves the total of the table and that of a group alike. Unlike a row rule, a label without
    // a label-column is accepted here, as it then goes to the first column.
    TotalRow readTotal() {
        allow({u"label", u"label-column", u"columns", u"when", u"background", u"color", u"bold", u"size"});
        TotalRow t;
        t.present = true;
        t.line = line();
        t.label = attr(u"label");
        t.labelColumn = attr(u"label-column");
        t.columns = names(u"columns");
        t.when = condition(u"when");
        t.background = color(u"background");
        t.style = style();
        noChildren();
        return t;
    }

    // Fills the group in place. Its header is read as a band, with the same items as the page
    // bands, and its total as a total row.
    void readGroup(Group& g) {
        allow({u"by", u"new-page", u"space-after"});
        g.present = true;
        g.line = line();
        g.by = attr(u"by");
        if (g.by.isEmpty()) fail(line(), tag(), QStringLiteral("by(묶을 열)가 없습니다"));
        g.newPage = flag(u"new-page").value_or(false);
        g.spaceAfter = number(u"space-after", 0);
        while (nextElement()) {
            const QString name = tag();
            if (name == u"header")
                readBand(g.header);
            else if (name == u"total")
                g.total = readTotal();
            else
                fail(line(), name, QStringLiteral("<group> 안에 올 수 없는 요소입니다 (header, total)"));
        }
    }

    QXmlStreamReader m_xml;
    QString m_file;
};

} // namespace

// The file name is used for messages and for Layout::file; nothing is opened here, so text still
// being edited can be read under the name of its file. Failure is caught here and goes no further.
std::variant<Layout, LayoutError> readLayoutText(const QString& text, const QString& file) {
    try {
        Reader reader(text, file);
        return reader.read();
    } catch (const Failure& failure) {
        return failure.error;
    }
}

std::variant<Layout, LayoutError> readLayoutFile(const QString& file) {
    QFile in(file);
    if (!in.exists()) return LayoutError{file, 0, {}, QStringLiteral("보고서 양식 파일이 없습니다")};
    if (!in.open(QIODevice::ReadOnly))
        return LayoutError{
            file, 0, {}, QStringLiteral("보고서 양식 파일을 읽을 수 없습니다: %1").arg(in.errorString())};
    // The bytes are decoded as UTF-8 before the XML reader sees them, so a layout has to be saved
    // in that encoding.
    return readLayoutText(QString::fromUtf8(in.readAll()), file);
}

} // namespace tovrel::report
