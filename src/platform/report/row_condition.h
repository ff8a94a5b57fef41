#pragma once

#include "platform/report/report_rows.h"

#include <QString>
#include <optional>
#include <vector>

namespace tovrel::report {

// A condition on a row, written in a layout as comparisons joined by "and":
//   g5 = 3        sl != 1        m3 > 0 and g5 = 0        site_code = "0000"
// A number on the right compares numerically (a blank cell counts as 0); a quoted text
// compares the cell's text, trailing blanks dropped. Columns are bound to the rows before
// use, so each test is a lookup and a compare.
class RowCondition {
public:
    enum class Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };
    struct Comparison {
        QString column;
        Op op = Op::Equal;
        std::optional<double> number; // else `text`
        QString text;
        int boundColumn = -1;
    };

    RowCondition() = default; // always true
    // nullopt with `problem` set when the text is not a condition.
    static std::optional<RowCondition> parse(const QString& text, QString& problem);

    bool isEmpty() const { return m_parts.empty(); }
    const std::vector<Comparison>& parts() const { return m_parts; }
    // Looks up each column; the first unknown one is returned (empty when all are known).
    QString bind(const ReportRows& rows);
    bool matches(const ReportRows& rows, int row) const;

private:
    std::vector<Comparison> m_parts;
};

} // namespace tovrel::report
