/*
 * Reads a layout text into a tree of nodes and renders it against a scope. parse() makes a node
 * for each stretch of text, value tag and section, a section owning the nodes inside it. bind()
 * then stores column positions in the nodes, and render() walks the tree without changing it.
 * bind() has to succeed before render(), on rows with the same columns as those the scope hands
 * out, because evaluation uses the stored positions unchecked.
 */
#include "platform/report/text_template.h"

#include "platform/report/value_format.h"

#include <QRegularExpression>

namespace tovrel::report {

// One struct serves all three kinds, and `kind` decides which fields count. A section uses `name`,
// `inverted` and `children`; a value uses the fields from `function` to `column`.
struct TextTemplate::Node {
    enum class Kind { Text, Value, Section };
    enum class Function { Name, Sum, Average, Minimum, Maximum, Count, Percent };

    Kind kind = Kind::Text;
    int line = 1;
    QString text; // Kind::Text

    Function function = Function::Name;
    QString name;   // the value's name, or the column summed
    QString second; // the base of a percentage
    RowCondition condition;
    QString format;
    // Set by bind() for sum, avg, min and max. It stays -1 for the other functions, which read no
    // column.
    int column = -1;

    bool inverted = false; // Kind::Section
    std::vector<std::unique_ptr<Node>> children;
};

// These are defaulted here rather than in the header because destroying a unique_ptr<Node> needs
// the complete Node, which the header only declares.
TextTemplate::TextTemplate() = default;
TextTemplate::~TextTemplate() = default;
TextTemplate::TextTemplate(TextTemplate&&) noexcept = default;
TextTemplate& TextTemplate::operator=(TextTemplate&&) noexcept = default;

namespace {

using Node = TextTemplate::Node;

// The format after the last ":" outside quotes.
std::pair<QString, QString> splitFormat(const QString& tag) {
    // Quotes are tracked so that a colon in a compared text is not taken for the format: `count if
    // site_code = "a:b":.0` splits into `count if site_code = "a:b"` and `.0`.
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < tag.size(); ++i) {
        if (tag[i] == u'"')
            quoted = !quoted;
        else if (tag[i] == u':' && !quoted)
            colon = i;
    }
    if (colon < 0) return {tag.trimmed(), {}};
    return {tag.left(colon).trimmed(), tag.mid(colon + 1).trimmed()};
}

bool isName(const QString& word) {
    // With Unicode properties on, \w also takes Korean letters, so names may be Korean. Blanks and
    // an empty name are refused.
    static const QRegularExpression name(QStringLiteral(R"(^[\w]+$)"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    return name.match(word).hasMatch();
}

// Reads the tag of a value into `node`; the problem in words when it is not one.
QString readValueTag(const QString& tag, Node& node) {
    // The tag is taken apart from the right: first the format, then the condition, then the words.
    // `sum m3 if g5 = 0:.1` gives the format `.1`, the condition `g5 = 0` and the words `sum` and
    // `m3`, so the word counts checked below never include the condition.
    const auto [body, format] = splitFormat(tag);
    node.format = format;
    QString rest = body;
    QString condition;
    // The body is already trimmed, so `count if` with nothing after it holds no " if " and is
    // refused below for having two words.
    if (const qsizetype at = rest.indexOf(QStringLiteral(" if ")); at >= 0) {
        condition = rest.mid(at + 4);
        rest = rest.left(at);
    }
    const QStringList words = rest.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return QStringLiteral("빈 태그 {{}}");
    static const QList<std::pair<QString, Node::Function>> columnFunctions = {
        {QStringLiteral("sum"), Node::Function::Sum},
        {QStringLiteral("avg"), Node::Function::Average},
        {QStringLiteral("min"), Node::Function::Minimum},
        {QStringLiteral("max"), Node::Function::Maximum},
    };
    const QString& head = words.front();
    bool known = false;
    // The function words are reserved: `{{sum}}` alone is refused, not looked up as a value named
    // sum.
    for (const auto& [word, function] : columnFunctions) {
        if (head != word) continue;
        if (words.size() != 2 || !isName(words[1]))
            return QStringLiteral("{{%1 열이름}} 꼴이어야 합니다").arg(word);
        node.function = function;
        node.name = words[1];
        known = true;
    }
    if (head == u"count") {
        if (words.size() != 1) return QStringLiteral("{{count}} 또는 {{count if 조건}} 꼴이어야 합니다");
        node.function = Node::Function::Count;
        known = true;
    } else if (head == u"percent") {
        if (words.size() != 3 || !isName(words[1]) || !isName(words[2]))
            return QStringLiteral("{{percent 값 기준값}} 꼴이어야 합니다");
        node.function = Node::Function::Percent;
        node.name = words[1];
        node.second = words[2];
        known = true;
    }
    if (!known) {
        if (words.size() != 1 || !isName(head))
            return QStringLiteral("태그 {{%1}}를 읽을 수 없습니다").arg(tag.trimmed());
        node.name = head;
    }
    // Only the functions that walk rows can use a condition. Named values and percentages come
    // straight from the scope, so an `if` there is reported instead of being silently ignored.
    if (!condition.isEmpty()) {
        if (node.function == Node::Function::Name || node.function == Node::Function::Percent)
            return QStringLiteral("조건(if)은 sum, avg, min, max, count에만 붙습니다");
        QString problem;
        std::optional<RowCondition> parsed = RowCondition::parse(condition, problem);
        if (!parsed) return problem;
        node.condition = std::move(*parsed);
    }
    return {};
}

// Decides whether a section is shown. A text counts as soon as it is not blank, so the text "0" is
// true while the number 0 is false. A name the scope does not know gives an invalid value and is
// false.
bool isTruthy(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (isNumber(v)) return v.toDouble() != 0.0;
    if (v.typeId() == QMetaType::QString) return !v.toString().trimmed().isEmpty();
    return true;
}

} // namespace

std::optional<TextTemplate> TextTemplate::parse(const QString& text, Problem& problem) {
    TextTemplate parsed;
    // `open` is a stack of the node lists being filled, the innermost at the back, and `sections`
    // holds the sections they belong to. `open` has one entry more, for the top level. The
    // pointers stay good while lists grow because each section node lives on the heap and only its
    // unique_ptr moves.
    std::vector<std::vector<std::unique_ptr<Node>>*> open{&parsed.m_nodes};
    std::vector<Node*> sections;
    int line = 1;
    qsizetype at = 0;
    // Adds the text in [from, to) and moves `line` past its line breaks; the node keeps the line
    // it starts on. Empty stretches, as between two adjacent tags, make no node.
    auto addText = [&](qsizetype from, qsizetype to) {
        if (to <= from) return;
        auto node = std::make_unique<Node>();
        node->text = text.mid(from, to - from);
        node->line = line;
        line += static_cast<int>(node->text.count(u'\n'));
        open.back()->push_back(std::move(node));
    };
    while (at < text.size()) {
        const qsizetype start = text.indexOf(QStringLiteral("{{"), at);
        if (start < 0) {
            addText(at, text.size());
            break;
        }
        addText(at, start);
        const qsizetype end = text.indexOf(QStringLiteral("}}"), start + 2);
        if (end < 0) {
            problem = {line, QStringLiteral("닫히지 않은 태그 {{ (}} 가 없습니다)")};
            return std::nullopt;
        }
        const QString tag = text.mid(start + 2, end - start - 2);
        // A problem is reported at the line where the tag opens, while line breaks inside the tag
        // still count for what follows.
        const int tagLine = line;
        line += static_cast<int>(tag.count(u'\n'));
        at = end + 2;
        const QString trimmed = tag.trimmed();
        // `at` and `line` are already past the comment, so it leaves no node and does not shift
        // later line numbers. A line break after it stays in the text.
        if (trimmed.startsWith(u'!')) continue; // a comment
        if (trimmed.startsWith(u'#') || trimmed.startsWith(u'^')) {
            auto node = std::make_unique<Node>();
            node->kind = Node::Kind::Section;
            node->line = tagLine;
            node->inverted = trimmed.startsWith(u'^');
            node->name = trimmed.mid(1).trimmed();
            if (!isName(node->name)) {
                problem = {tagLine, QStringLiteral("구역 이름 \"%1\"을 읽을 수 없습니다").arg(node->name)};
                return std::nullopt;
            }
            // The raw pointer is taken before the move, which leaves `node` empty.
            Node* section = node.get();
            open.back()->push_back(std::move(node));
            open.push_back(&section->children);
            sections.push_back(section);
            continue;
        }
        if (trimmed.startsWith(u'/')) {
            const QString name = trimmed.mid(1).trimmed();
            // Sections must close innermost first. In `{{#a}}{{#b}}{{/a}}` the closing tag meets b
            // at the top of the stack and is refused. `{{/name}}` closes both the # and the ^
            // form.
            if (sections.empty() || sections.back()->name != name) {
                problem = {tagLine, sections.empty()
                                        ? QStringLiteral("{{/%1}}에 짝이 되는 {{#%1}}이 없습니다").arg(name)
                                        : QStringLiteral("{{/%1}}이 열린 구역 {{#%2}}과 맞지 않습니다")
                                              .arg(name, sections.back()->name)};
                return std::nullopt;
            }
            sections.pop_back();
            open.pop_back();
            continue;
        }
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Value;
        node->line = tagLine;
        if (const QString wrong = readValueTag(tag, *node); !wrong.isEmpty()) {
            problem = {tagLine, wrong};
            return std::nullopt;
        }
        open.back()->push_back(std::move(node));
    }
    // Of several sections left open, the innermost is reported, at the line of its opening tag.
    if (!sections.empty()) {
        problem = {sections.back()->line,
                   QStringLiteral("구역 {{#%1}}이 닫히지 않았습니다 ({{/%1}} 가 없습니다)")
                       .arg(sections.back()->name)};
        return std::nullopt;
    }
    return parsed;
}

// Comments leave no node, so a text whose only tags are comments is plain too, as is an empty
// text.
bool TextTemplate::isPlain() const {
    for (const auto& node : m_nodes)
        if (node->kind != Node::Kind::Text) return false;
    return true;
}

namespace {

// Goes through the tree in text order and stops at the first unknown column, leaving later nodes
// unbound. Sections are bound whether or not they will be shown, so a wrong column inside a hidden
// one is still found.
std::optional<TextTemplate::Problem> bindNodes(std::vector<std::unique_ptr<Node>>& nodes,
                                               const ReportRows& rows) {
    for (auto& node : nodes) {
        if (node->kind == Node::Kind::Section) {
            if (auto problem = bindNodes(node->children, rows)) return problem;
            continue;
        }
        if (node->kind != Node::Kind::Value) continue;
        if (node->function != Node::Function::Name && node->function != Node::Function::Percent &&
            node->function != Node::Function::Count) {
            node->column = rows.columnIndex(node->name);
            if (node->column < 0)
                return TextTemplate::Problem{node->line,
                                             QStringLiteral("표에 %1 열이 없습니다").arg(node->name)};
        }
        // This also runs for count, which has no column of its own but may have a condition. For
        // named values and percentages the condition is empty and binds without a problem.
        if (const QString missing = node->condition.bind(rows); !missing.isEmpty())
            return TextTemplate::Problem{node->line, QStringLiteral("표에 %1 열이 없습니다").arg(missing)};
    }
    return std::nullopt;
}

QVariant evaluate(const Node& node, const TemplateScope& scope) {
    if (node.function == Node::Function::Name) return scope.value(node.name);
    if (node.function == Node::Function::Percent) {
        const double part = scope.value(node.name).toDouble();
        const double whole = scope.value(node.second).toDouble();
        // 3 of 200 gives 1.5. A name without a value reads as 0, so a missing base also ends in 0
        // instead of a division by zero.
        return whole == 0.0 ? 0.0 : part / whole * 100.0;
    }
    const ReportRows& rows = scope.rows();
    // An empty span skips the loop, and every row function then gives 0.
    const auto [first, last] = scope.span();
    double total = 0;
    int count = 0;
    std::optional<double> low;
    std::optional<double> high;
    for (int row = first; row < last; ++row) {
        if (!node.condition.matches(rows, row)) continue;
        ++count;
        // Count must leave before the cell is read, since its column is -1.
        if (node.function == Node::Function::Count) continue;
        // A cell without a number counts as 0 and still counts as a row: 4, blank and 8 give a sum
        // of 12, an average of 4 and a minimum of 0.
        const double v = rows.number(row, node.column).value_or(0.0);
        total += v;
        // The first matching row sets the bounds. Starting from 0 instead would make the minimum
        // of 5 and 7 come out as 0.
        low = low ? std::min(*low, v) : v;
        high = high ? std::max(*high, v) : v;
    }
    switch (node.function) {
    case Node::Function::Count:
        return count;
    case Node::Function::Sum:
        return total;
    case Node::Function::Average:
        return count == 0 ? 0.0 : total / count;
    case Node::Function::Minimum:
        return low.value_or(0.0);
    case Node::Function::Maximum:
        return high.value_or(0.0);
    default:
        return {};
    }
}

void renderNodes(const std::vector<std::unique_ptr<Node>>& nodes, const TemplateScope& scope, QString& out) {
    for (const auto& node : nodes) {
        switch (node->kind) {
        case Node::Kind::Text:
            out += node->text;
            break;
        case Node::Kind::Value:
            out += formatValue(evaluate(*node, scope), node->format);
            break;
        case Node::Kind::Section:
            // The != works as an exclusive or: a # section needs a true value, a ^ section a false
            // one. The children are rendered once, in the same scope; a section does not repeat
            // over rows.
            if (isTruthy(scope.value(node->name)) != node->inverted) renderNodes(node->children, scope, out);
            break;
        }
    }
}

} // namespace

std::optional<TextTemplate::Problem> TextTemplate::bind(const ReportRows& rows) {
    return bindNodes(m_nodes, rows);
}

QString TextTemplate::render(const TemplateScope& scope) const {
    QString out;
    renderNodes(m_nodes, scope, out);
    return out;
}

} // namespace tovrel::report
