#pragma once

// The inside of a ReportDocument, shared by its binding and pagination
// (report_document.cpp) and its page painting (page_painter.cpp). Nothing else includes it.

#include "platform/report/layout.h"
#include "platform/report/report_document.h"
#include "platform/report/report_rows.h"
#include "platform/report/report_values.h"
#include "platform/report/text_template.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <map>
#include <vector>

namespace tovrel::report {
namespace bound {

constexpr double kCellPadding = 0.7; // mm left and right of a cell's text

struct BoundColumn {
    const Column* def = nullptr;
    int field = -1;
    double x = 0; // from the table's left edge
    double width = 0;
};

struct BoundMark {
    const CellMark* def = nullptr;
    std::vector<bool> atColumn; // by column position
    std::vector<int> flagField; // by column position, -1 without a flag column
};

struct BoundTotal {
    const TotalRow* def = nullptr;
    int labelAt = 0;          // column position of the label
    std::vector<int> fieldAt; // by column position: the field summed, or -1
};

struct Item {
    enum class Kind { Row, GroupHeader, GroupTotal, Total, Summary };
    Kind kind = Kind::Row;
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
    int labelAt = -1;
    const QString* label = nullptr;
};

// A rendered text without the layout file's indentation: each line trimmed, blank lines at
// either end dropped.
QString tidy(const QString& text);

} // namespace bound

struct ReportDocument::Bound {
    Layout layout;
    ReportRows rows;
    ReportValues values;
    QDateTime printed;

    std::vector<bound::BoundColumn> columns;
    std::vector<int> ruleLabelAt; // by rule: column position of its label, -1
    std::vector<bound::BoundMark> marks;
    bound::BoundTotal total;
    bound::BoundTotal groupTotal;
    int groupField = -1;
    std::vector<bound::Span> groups;
    std::vector<bound::Page> pages;
    // The sums of the total rows, by column position, taken once when the rows are laid
    // out: the report's, and each group's.
    std::vector<double> totalSums;
    std::vector<std::vector<double>> groupSums;

    double pageWidth = 0, pageHeight = 0; // mm
    double left = 0, width = 0;           // the printable width inside the margins
    double flowTop = 0, flowBottom = 0;

    bound::RowLook look(int row) const;
    QString cellText(int row, int at, const bound::RowLook& look) const;
    void paginate();
    std::vector<double> sums(const bound::BoundTotal& of, bound::Span span) const;
    // The picture at `path`, read from disk at its first use in this document (a null
    // image when it cannot be read). Pages are painted on one thread at a time.
    const QImage& image(const QString& path) const;

private:
    mutable std::map<QString, QImage> m_images;
};

namespace bound {

// What the texts of a band read: the run values, the page, and the fields of one row.
class Scope final : public TemplateScope {
public:
    Scope(const ReportDocument::Bound& bound, Span span, int fieldRow, int page)
        : m_bound(bound), m_span(span), m_fieldRow(fieldRow), m_page(page) {}

    QVariant value(const QString& name) const override;
    const ReportRows& rows() const override { return m_bound.rows; }
    std::pair<int, int> span() const override { return {m_span.first, m_span.last}; }

private:
    const ReportDocument::Bound& m_bound;
    Span m_span;
    int m_fieldRow;
    int m_page;
};

// Paints one page of a laid-out document.
void paintPage(const ReportDocument::Bound& document, QPainter& painter, int page);

} // namespace bound
} // namespace tovrel::report
