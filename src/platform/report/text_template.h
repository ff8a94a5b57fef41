#pragma once

#include "platform/report/row_condition.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace tovrel::report {

// What a text's tags read: named values and sums over the rows in scope (the whole report,
// or one group).
class TemplateScope {
public:
    virtual ~TemplateScope() = default;
    // An invalid QVariant when nothing has the name.
    virtual QVariant value(const QString& name) const = 0;
    virtual const ReportRows& rows() const = 0;
    // The rows of the scope, as positions in rows(): [first, last).
    virtual std::pair<int, int> span() const = 0;
};

// A text of a layout with tags between double braces:
//   {{company}}  {{tot_m3:.1}}  {{m3:8.2}}  {{date_from:yyyy년 MM월 dd일}}
//   {{sum m3}}  {{sum m3 if g5 = 0}}  {{count}}  {{count if g5 = 3:.0}}
//   {{percent ocha_cnt cnt_bat:.1}}   (the first as a percentage of the second; 0 when it is 0)
//   {{#name}} shown when the value is set and not 0 {{/name}}   {{^name}} otherwise {{/name}}
// A format ":W.D" is the number field of width W with D decimals (asterisks when it does not
// fit), ":.D" D decimals; other formats apply to dates. Numbers without a format show in
// their shortest form, dates as yyyy.mm.dd.
class TextTemplate {
public:
    TextTemplate();
    ~TextTemplate();
    TextTemplate(TextTemplate&&) noexcept;
    TextTemplate& operator=(TextTemplate&&) noexcept;

    struct Problem {
        int line = 0; // 1-based within the text
        QString problem;
    };
    // `text` as it stands in the layout.
    static std::optional<TextTemplate> parse(const QString& text, Problem& problem);

    bool isPlain() const; // no tags: the text itself
    // Binds the columns of sums and conditions; a column the rows lack is returned with the
    // line it is named at.
    std::optional<Problem> bind(const ReportRows& rows);
    QString render(const TemplateScope& scope) const;

    struct Node;

private:
    std::vector<std::unique_ptr<Node>> m_nodes;
};

} // namespace tovrel::report
