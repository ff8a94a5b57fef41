#pragma once

#include <QColor>
#include <QString>
#include <Qt>

#include <span>

class QChart;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace tovrel::charts {

// The colours every chart of the stations uses, so a band or an out-of-band point reads the
// same on each screen and in print.
inline const QColor kMeasured{0x1f, 0x5f, 0xa8};
inline const QColor kReference{0x2e, 0x7d, 0x32};
inline const QColor kBand{0x8d, 0x6e, 0x63};
inline const QColor kOutside{0xd3, 0x2f, 0x2f};

// A chart with the stations' look: title, legend below, no animation (charts are also
// rendered to files, where an animation would catch a half-drawn frame).
QChart* newChart(const QString& title);
// A value axis with a title, attached to the chart at `alignment`.
QValueAxis* addValueAxis(QChart& chart, const QString& title, Qt::Alignment alignment);
// The axis' range: the smallest to the largest of the values, with a little room either side.
void fitRange(QValueAxis& axis, std::span<const double> values);
// The step between ticks for a range `span` wide in about `ticks` steps: 1, 2 or 5 times a
// power of ten (0.5, 1, 2, 5, 10, 20 …), so that every tick is a round number.
double roundTickStep(double span, int ticks = 6);
// The axis over the values with ticks on round numbers: the range widened to whole steps
// (at least `minimumStep`, 1 for counts), labels with the step's decimals.
void fitRoundTicks(QValueAxis& axis, std::span<const double> values, double minimumStep = 0);

// A series attached to the chart and to both axes.
QLineSeries* addLine(QChart& chart, QValueAxis& x, QValueAxis& y, const QString& name, const QColor& color,
                     Qt::PenStyle style = Qt::SolidLine);
QScatterSeries* addPoints(QChart& chart, QValueAxis& x, QValueAxis& y, const QString& name,
                          const QColor& color, double size = 8);
// A horizontal line at `value` across [from, to] of the x axis, e.g. a tolerance limit.
QLineSeries* addHorizontalLine(QChart& chart, QValueAxis& x, QValueAxis& y, double value, double from,
                               double to, const QString& name, const QColor& color,
                               Qt::PenStyle style = Qt::DashLine);

} // namespace tovrel::charts
