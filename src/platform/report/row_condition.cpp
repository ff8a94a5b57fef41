/*
 * Turns a condition text into a list of comparisons and tests rows against it. The calls go in
 * order: parse() splits and reads the text, bind() stores each column's position in the
 * comparison, and matches() uses those positions with no further name lookup. The comparisons are
 * joined by "and", so the first one that fails rejects the row, and an empty list accepts every
 * row.
 */
#include "platform/report/row_condition.h"

#include <QRegularExpression>

namespace tovrel::report {

std::optional<RowCondition> RowCondition::parse(const QString& text, QString& problem) {
    static const QRegularExpression comparison(QStringLiteral(
        R"re(^\s*([A-Za-z_][A-Za-z0-9_]*)\s*(!=|<=|>=|=|<|>)\s*(?:"([^"]*)"|(-?[0-9]+(?:\.[0-9]+)?))\s*$)re"));
    static const QRegularExpression andWord(QStringLiteral(R"(\s+and\s+)"));
    RowCondition condition;
    if (text.trimmed().isEmpty()) return condition;
    for (const QString& part : text.split(andWord)) {
        const QRegularExpressionMatch m = comparison.match(part);
        if (!m.hasMatch()) {
            problem = QStringLiteral("조건 \"%1\"을 읽을 수 없습니다 (예: g5 = 3, site_code = \"0000\")")
                          .arg(part.trimmed());
            return std::nullopt;
        }
        Comparison c;
        c.column = m.captured(1);
        const QString op = m.captured(2);
        c.op = op == u"="    ? Op::Equal
               : op == u"!=" ? Op::NotEqual
               : op == u"<"  ? Op::Less
               : op == u"<=" ? Op::LessOrEqual
               : op == u">"  ? Op::Greater
                             : Op::GreaterOrEqual;
        // A matched number has at least one digit, so an empty group 4 means the quoted form was
        // used. That includes "", which leaves `number` unset and compares with an empty text.
        if (m.capturedLength(4) > 0)
            c.number = m.captured(4).toDouble();
        else
            c.text = m.captured(3);
        condition.m_parts.push_back(std::move(c));
    }
    return condition;
}

QString RowCondition::bind(const ReportRows& rows) {
    // Stops at the first unknown column and leaves the later comparisons unbound, so the condition
    // must not be used for matching after a non-empty result.
    for (Comparison& c : m_parts) {
        c.boundColumn = rows.columnIndex(c.column);
        if (c.boundColumn < 0) return c.column;
    }
    return {};
}

namespace {

// Doubles are compared exactly, without a tolerance. Texts follow QString order, in which "10"
// comes before "9".
template <typename T> bool compare(const T& a, RowCondition::Op op, const T& b) {
    switch (op) {
    case RowCondition::Op::Equal:
        return a == b;
    case RowCondition::Op::NotEqual:
        return a != b;
    case RowCondition::Op::Less:
        return a < b;
    case RowCondition::Op::LessOrEqual:
        return a <= b;
    case RowCondition::Op::Greater:
        return a > b;
    case RowCondition::Op::GreaterOrEqual:
        return a >= b;
    }
    return false;
}

} // namespace

bool RowCondition::matches(const ReportRows& rows, int row) const {
    for (const Comparison& c : m_parts) {
        if (c.number) {
            // For "m3 > 0 and g5 = 0", a row with a blank m3 is rejected here because 0 > 0 is
            // false, and g5 is not read.
            if (!compare(rows.number(row, c.boundColumn).value_or(0.0), c.op, *c.number)) return false;
        } else if (!compare(rows.text(row, c.boundColumn).trimmed(), c.op, c.text)) {
            return false;
        }
    }
    return true;
}

} // namespace tovrel::report
