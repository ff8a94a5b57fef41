#pragma once

#include "platform/report/row_condition.h"
#include "platform/report/text_template.h"
#include "platform/report/value_format.h"

#include <QColor>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tovrel::report {

// A layout as read from its file (see docs/reports.md for the file format). Lengths are in
// millimetres, font sizes in points. `line` is where an element stands in the file.

enum class Align { Left, Center, Right };

struct TextStyle {
    QString font;    // empty: the enclosing one
    double size = 0; // 0: the enclosing one
    std::optional<bool> bold;
    QColor color; // invalid: the enclosing one
};

struct BandItem {
    enum class Kind { Text, Line, Box, Image };
    Kind kind = Kind::Text;
    int line = 0;
    double x = 0, y = 0;
    double width = -1, height = -1; // -1: to the band's right or bottom edge
    double x2 = -1, y2 = -1;        // Line: the other end (-1: the band's right edge, same y)
    TextTemplate text;              // Text: what it shows; Image: the file name
    Align align = Align::Left;
    TextStyle style;
    QColor background;
    QColor border;
    double lineWidth = 0.2;
};

struct Band {
    bool present = false;
    int line = 0;
    double height = 0;
    std::vector<BandItem> items;
};

struct Column {
    int line = 0;
    QString field;
    QString title;
    double width = 10; // shares of the table's width, in millimetres before fitting
    Align align = Align::Left;
    std::optional<NumberFormat> format;
    bool blankZero = false;
};

// How the rows that match `when` look.
struct RowRule {
    int line = 0;
    RowCondition when;
    QColor background;
    TextStyle style;
    std::optional<NumberFormat> format; // in place of every column's number format
    bool hide = false;
    double spaceAfter = 0;
    bool keepWithPrevious = false; // never the first row of a page: it moves over with the row before
    QString labelColumn;           // a column whose text is replaced by `label` in these rows
    QString label;
};

// Cells set apart: in the rows that match `when`, a listed column whose value lies outside
// [low, high] (both included inside), or whose flag column (<column><flagSuffix>) is not 0.
struct CellMark {
    int line = 0;
    QStringList columns;
    RowCondition when;
    std::optional<std::pair<double, double>> inside;
    QString flagSuffix;
    QColor color;
    QColor background;
    std::optional<bool> bold;
};

// A row of sums: of `columns` over the rows in scope that match `when`.
struct TotalRow {
    bool present = false;
    int line = 0;
    QString label;
    QString labelColumn; // empty: the first column
    QStringList columns;
    RowCondition when;
    QColor background;
    TextStyle style;
};

struct Group {
    bool present = false;
    int line = 0;
    QString by; // consecutive rows with one value of this column form a group
    bool newPage = false;
    Band header; // texts read the group's first row and sums over the group
    TotalRow total;
    double spaceAfter = 0;
};

struct TableLayout {
    int line = 0;
    double rowHeight = 4.5;
    double headerHeight = 6;
    TextStyle headerStyle;
    QColor headerBackground;
    QColor grid;
    double fontSize = 0;
    std::vector<Column> columns;
    std::vector<RowRule> rules;
    std::vector<CellMark> marks;
    Group group;
    TotalRow total;
};

struct Layout {
    QString file;
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // left, top, right, bottom
    TextStyle base{QStringLiteral("NanumBarunGothic"), 8, false, QColor(Qt::black)};
    Band pageHeader;
    Band pageFooter;
    Band summary; // after the last row
    TableLayout table;
};

} // namespace tovrel::report
