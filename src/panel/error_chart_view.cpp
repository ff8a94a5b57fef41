/*
 * Draws the weighing errors as two charts, one with a column per material and one following a
 * single material load by load, and shows them in a window or saves the first as an image. Both
 * charts split the points into an inside and an outside series and keep, beside each series,
 * pointers to the points it draws. A click is traced through these pointers to the load's error
 * row and handed to the caller's callback. The pointers refer to the caller's points, which must
 * live as long as the chart can be clicked.
 */
#include "panel/error_chart_view.h"

#include "panel/load_summary.h"
#include "platform/charts/chart_file.h"
#include "platform/charts/chart_pieces.h"
#include "platform/charts/chart_window.h"

#include <QCategoryAxis>
#include <QChart>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>

#include <memory>

namespace tovrel::panel {

namespace {

// The points drawn by a series, for finding the load of a clicked one.
struct Drawn {
    // Both lists are appended to together: the point at index i of the series is points[i]. Adding
    // to one alone would make a click choose the wrong load.
    QScatterSeries* series;
    std::vector<const LoadErrorPoint*> points;
};

void whenClicked(const Drawn& drawn, const LoadChosen& chosen) {
    // Calling an empty std::function throws, so without a callback nothing is connected.
    if (!chosen) return;
    // The series is also the context object, so the connection ends with it. The handler keeps its
    // own copy of the pointers because `drawn` is a local of the chart function.
    QObject::connect(drawn.series, &QScatterSeries::clicked, drawn.series,
                     [points = drawn.points, series = drawn.series, chosen](const QPointF& at) {
                         const QList<QPointF> xy = series->points();
                         qsizetype nearest = -1;
                         double best = 0;
                         for (qsizetype i = 0; i < xy.size(); ++i) {
                             // The signal gives a position and no index, so the index is found by
                             // the smallest distance in axis units. When two loads have the same
                             // error of a material they lie on the same spot, and the strict
                             // comparison keeps the earlier one.
                             const double d = std::hypot(xy[i].x() - at.x(), xy[i].y() - at.y());
                             if (nearest < 0 || d < best) nearest = i, best = d;
                         }
                         if (nearest >= 0) chosen(points[static_cast<std::size_t>(nearest)]->errorRow);
                     });
}

// The limits join the values the y axis is fitted to, so the bands stay in view even when all
// errors are small or there are no points.
std::vector<double> bandValues(std::span<const BatchRecordMaterial> materials) {
    std::vector<double> values;
    for (BatchRecordMaterial m : materials)
        if (const auto band = toleranceBand(m)) values.insert(values.end(), {band->lower, band->upper});
    return values;
}

void hideLegend(QChart& chart, QAbstractSeries* series) {
    // Removes only the legend entry; the series stays drawn. It must already be on the chart, or
    // it has no marker to find.
    for (QLegendMarker* marker : chart.legend()->markers(series))
        marker->setVisible(false);
}

} // namespace

QChart* errorsByMaterialChart(std::span<const LoadErrorPoint> points, const QString& title,
                              const LoadChosen& chosen) {
    QChart* chart = charts::newChart(title);
    auto* x = new QCategoryAxis;
    x->setTitleText(QStringLiteral("재료"));
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    chart->addAxis(x, Qt::AlignBottom);
    QValueAxis* y = charts::addValueAxis(*chart, QStringLiteral("계량오차 %"), Qt::AlignLeft);

    // Each material takes a category one unit wide, centred on its index plus 1. S1, at index 2,
    // ends at 3.5 and begins where G2 ends, at 2.5, so its label and its points both stand at 3.
    // The start value of 0.5 gives the first category the same width.
    const std::span<const BatchRecordMaterial> materials = chartedMaterials();
    for (std::size_t i = 0; i < materials.size(); ++i)
        x->append(chartedMaterialName(materials[i]), static_cast<double>(i) + 1.5);
    x->setRange(0.5, static_cast<double>(materials.size()) + 0.5);
    x->setStartValue(0.5);

    Drawn inside{charts::addPoints(*chart, *x, *y, QStringLiteral("허용범위 안"), charts::kMeasured, 7), {}};
    Drawn outside{charts::addPoints(*chart, *x, *y, QStringLiteral("허용범위 밖"), charts::kOutside, 10), {}};
    std::vector<double> values = bandValues(materials);
    for (const LoadErrorPoint& p : points) {
        const auto at = std::find(materials.begin(), materials.end(), p.material);
        // A material without a column here is left out, and its error does not stretch the axis
        // either.
        if (at == materials.end()) continue;
        const double column = static_cast<double>(at - materials.begin()) + 1;
        Drawn& into = p.outside ? outside : inside;
        into.series->append(column, p.error);
        into.points.push_back(&p);
        values.push_back(p.error);
    }
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const auto band = toleranceBand(materials[i]);
        if (!band) continue;
        const double column = static_cast<double>(i) + 1;
        // The lines reach 0.35 to each side, so those of columns 1 and 2 end at 1.35 and start at
        // 1.65 and do not run together.
        for (double limit : {band->lower, band->upper}) {
            QLineSeries* line =
                charts::addHorizontalLine(*chart, *x, *y, limit, column - 0.35, column + 0.35,
                                          QStringLiteral("허용범위"), charts::kBand, Qt::SolidLine);
            // Every limit is a series of its own with the same name; only the lower line of the
            // first material keeps its legend entry, which stands for them all.
            if (i > 0 || limit != band->lower) hideLegend(*chart, line);
        }
    }
    // Comes last, once the values hold both the band limits and every drawn error.
    charts::fitRoundTicks(*y, values);
    whenClicked(inside, chosen);
    whenClicked(outside, chosen);
    return chart;
}

QChart* errorTimelineChart(std::span<const LoadErrorPoint> points, BatchRecordMaterial material,
                           const QString& title, const LoadChosen& chosen) {
    QChart* chart = charts::newChart(title + QStringLiteral(" · ") + chartedMaterialName(material));
    QValueAxis* x = charts::addValueAxis(*chart, QStringLiteral("하중 순번 (시간순)"), Qt::AlignBottom);
    QValueAxis* y = charts::addValueAxis(*chart, QStringLiteral("계량오차 %"), Qt::AlignLeft);
    x->setLabelFormat(QStringLiteral("%d"));

    QLineSeries* line = charts::addLine(*chart, *x, *y, QStringLiteral("하중별 오차"), charts::kMeasured);
    Drawn inside{charts::addPoints(*chart, *x, *y, QStringLiteral("허용범위 안"), charts::kMeasured, 7), {}};
    Drawn outside{charts::addPoints(*chart, *x, *y, QStringLiteral("허용범위 밖"), charts::kOutside, 10), {}};
    std::vector<double> values;
    // Starting at 1 keeps the axis from collapsing when the material has no points: it then runs
    // from 0.5 to 1.5.
    int lastLoad = 1;
    for (const LoadErrorPoint& p : points) {
        if (p.material != material) continue;
        // The line joins the points in the order given, so they must come sorted by load, as
        // loadErrorPoints makes them. A load that did not use the material has no point, and the
        // line passes straight over its number.
        line->append(p.load, p.error);
        Drawn& into = p.outside ? outside : inside;
        into.series->append(p.load, p.error);
        into.points.push_back(&p);
        values.push_back(p.error);
        lastLoad = std::max(lastLoad, p.load);
    }
    x->setRange(0.5, lastLoad + 0.5);
    // Drawn after the loop because the lines span the whole axis and need the final lastLoad. Of
    // the two, only the upper one stays in the legend.
    if (const auto band = toleranceBand(material)) {
        charts::addHorizontalLine(*chart, *x, *y, band->upper, 0.5, lastLoad + 0.5,
                                  QStringLiteral("허용범위"), charts::kBand);
        hideLegend(*chart, charts::addHorizontalLine(*chart, *x, *y, band->lower, 0.5, lastLoad + 0.5,
                                                     QStringLiteral("허용범위"), charts::kBand));
        values.insert(values.end(), {band->lower, band->upper});
    }
    charts::fitRoundTicks(*y, values);
    whenClicked(inside, chosen);
    whenClicked(outside, chosen);
    return chart;
}

QString writeErrorChartImage(std::span<const LoadErrorPoint> points, const QString& title,
                             const QString& path) {
    // No view takes this chart over, so it is owned here and deleted on return. It gets no
    // callback, as an image cannot be clicked.
    std::unique_ptr<QChart> chart(errorsByMaterialChart(points, title));
    // Drawn small so that its texts stay readable where the report scales it to the page.
    return charts::saveChart(*chart, path, QSize(1000, 400)) ? QString() : path;
}

charts::ChartWindow* openErrorCharts(std::vector<LoadErrorPoint> points, const QString& title,
                                     Dialogs& dialogs, QWidget* parent, LoadChosen chosen) {
    auto* window = new charts::ChartWindow(title + QStringLiteral(" 계량오차 차트"), dialogs, parent);
    // Both chart builders below share this vector, so the points remain for every redraw and for
    // the pointers held by the click handlers, after this function has returned.
    auto shared = std::make_shared<const std::vector<LoadErrorPoint>>(std::move(points));
    auto* material = new QComboBox(window);
    material->setObjectName(QStringLiteral("material"));
    // Each item carries the material's enum number as its data, which the timeline builder casts
    // back. The list is filled before the change signal is connected, so the first item becoming
    // current causes no rebuild.
    for (BatchRecordMaterial m : chartedMaterials())
        material->addItem(chartedMaterialName(m), static_cast<int>(m));
    window->controls().addWidget(new QLabel(QStringLiteral("시간별 오차의 재료"), window));
    window->controls().addWidget(material);
    window->controls().addStretch();
    window->addChart(QStringLiteral("재료별 오차"), QStringLiteral("errors_by_material"),
                     [shared, title, chosen] { return errorsByMaterialChart(*shared, title, chosen); });
    window->addChart(QStringLiteral("시간별 오차"), QStringLiteral("errors_timeline"),
                     [shared, title, chosen, material] {
                         // Read when the chart is built and not when the builder is made, so a
                         // rebuild picks up the material chosen by then.
                         const auto m = static_cast<BatchRecordMaterial>(material->currentData().toInt());
                         return errorTimelineChart(*shared, m, title, chosen);
                     });
    // Choosing a material only redraws; nothing is written.
    QObject::connect(material, &QComboBox::currentIndexChanged, window, [window] { window->rebuild(); });
    window->show();
    return window;
}

} // namespace tovrel::panel
