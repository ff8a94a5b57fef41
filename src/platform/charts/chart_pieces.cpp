/*
 * Supplies the parts a chart is put together from: the chart, its value axes, their ranges and the
 * series. Axes come first, because a series is attached to axes the chart already has. The chart
 * owns the axes and series added to it, so the returned pointers are for further setup, not for
 * deleting. Ranges are computed from the values passed in, not from the series.
 */
#include "platform/charts/chart_pieces.h"

#include <QChart>
#include <QFont>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tovrel::charts {

QChart* newChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    QFont font = chart->titleFont();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    chart->setTitleFont(font);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

QValueAxis* addValueAxis(QChart& chart, const QString& title, Qt::Alignment alignment) {
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    chart.addAxis(axis, alignment);
    return axis;
}

namespace {

// The smallest and the largest of the values, not-a-number ones left out; 0, 0 for none.
std::pair<double, double> lowAndHigh(std::span<const double> values) {
    double low = 0, high = 0;
    // Marks whether a number has been seen; without it the starting 0 would count as a value, and
    // 40 to 45 would come out as 0 to 45.
    bool any = false;
    for (double v : values) {
        if (std::isnan(v)) continue;
        low = any ? std::min(low, v) : v;
        high = any ? std::max(high, v) : v;
        any = true;
    }
    return {low, high};
}

} // namespace

void fitRange(QValueAxis& axis, std::span<const double> values) {
    const auto [low, high] = lowAndHigh(values);
    // Values from 10 to 50 get room of 2 and a range of 8 to 52. Without spread the room is 5% of
    // the value but at least 1, so no values at all give -1 to 1 and the range never collapses.
    const double room = high > low ? (high - low) * 0.05 : std::max(1.0, std::abs(high) * 0.05);
    axis.setRange(low - room, high + room);
}

double roundTickStep(double span, int ticks) {
    if (!(span > 0) || ticks < 1) return 1;
    const double rough = span / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    // A span of 35 in 6 ticks is roughly 5.83 a step; 1, 2 and 5 are too small, so the step
    // becomes 10. The tiny tolerance keeps a rounding error from pushing an exact 5 up to 10.
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * power >= rough * (1 - 1e-9)) return factor * power;
    return 10 * power;
}

void fitRoundTicks(QValueAxis& axis, std::span<const double> values, double minimumStep) {
    auto [low, high] = lowAndHigh(values);
    if (high <= low) {
        low -= 1;
        high += 1;
    }
    // For values 12 to 47 the step is 10 and the range 10 to 50; a low of exactly 10 would start
    // the range at 0. Both ends are multiples of the step, so they meet the ticks counted from
    // anchor 0.
    const double step = std::max(roundTickStep(high - low), minimumStep);
    // A value on a tick keeps a little room above or below it.
    const double first = std::floor(low / step - 0.02) * step;
    const double last = std::ceil(high / step + 0.02) * step;
    axis.setRange(first, last);
    axis.setTickType(QValueAxis::TicksDynamic);
    axis.setTickAnchor(0);
    axis.setTickInterval(step);
    // A step of 0.5 gives one decimal and 0.01 gives two; the small subtraction stops a rounding
    // error in the logarithm from adding another.
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    axis.setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
}

namespace {

// The series joins the chart before its axes are attached, since attachAxis() works only when both
// belong to the same chart.
template <typename Series>
Series* attach(QChart& chart, QValueAxis& x, QValueAxis& y, Series* series, const QString& name) {
    series->setName(name);
    chart.addSeries(series);
    series->attachAxis(&x);
    series->attachAxis(&y);
    return series;
}

} // namespace

QLineSeries* addLine(QChart& chart, QValueAxis& x, QValueAxis& y, const QString& name, const QColor& color,
                     Qt::PenStyle style) {
    auto* series = new QLineSeries;
    QPen pen(color, 2);
    pen.setStyle(style);
    series->setPen(pen);
    return attach(chart, x, y, series, name);
}

QScatterSeries* addPoints(QChart& chart, QValueAxis& x, QValueAxis& y, const QString& name,
                          const QColor& color, double size) {
    auto* series = new QScatterSeries;
    series->setColor(color);
    series->setBorderColor(color.darker(130));
    series->setMarkerSize(size);
    return attach(chart, x, y, series, name);
}

// Two points are enough for the line. When the y range comes from fitRange() or fitRoundTicks(),
// pass `value` among their values too, or the line may fall outside the plot.
QLineSeries* addHorizontalLine(QChart& chart, QValueAxis& x, QValueAxis& y, double value, double from,
                               double to, const QString& name, const QColor& color, Qt::PenStyle style) {
    QLineSeries* line = addLine(chart, x, y, name, color, style);
    line->append(from, value);
    line->append(to, value);
    return line;
}

} // namespace tovrel::charts
