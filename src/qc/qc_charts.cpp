/*
 * Draws the QC screen's rows as charts in a chart window: ratios and surface moisture per truck,
 * or the 28-day strength tests. openQcCharts picks the set from the session's state and hands the
 * data to one of two functions that open a window. These register a builder function for each
 * chart rather than a finished chart, so the window can draw again from the same data, as it does
 * when another mix is chosen. The builders share ownership of the rows, which therefore outlive
 * the call that opened the window. The truck charts share one drawing routine, fed with a
 * description of each line.
 */
#include "qc/qc_charts.h"

#include "platform/charts/chart_pieces.h"
#include "platform/charts/chart_window.h"
#include "platform/charts/control_limits.h"
#include "platform/core/dialogs.h"
#include "platform/text/date_text.h"
#include "qc/qc_session.h"
#include "shell/run_state.h"

#include <QChart>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <memory>
#include <optional>

namespace tovrel::qc {

namespace {

using charts::addHorizontalLine;
using charts::addLine;
using charts::addPoints;
using charts::addValueAxis;
using charts::fitRange;

// How one line of a truck chart is drawn: its colour, its pen and its point marks, so that
// the lines differ in colour on the screen and in pen and marks when printed in black and
// white.
struct TruckLine {
    // A pointer to member chooses the value to draw, so the same routine serves ratios, design
    // values and moisture.
    OptionalNumber TruckChartPoint::*member;
    QString name;
    QColor color;
    Qt::PenStyle style;
    std::optional<QScatterSeries::MarkerShape> marks; // on actual values; none on design lines
};

// The colours of the truck charts' lines: blue and green for the actual values, orange and
// purple for the design's, apart in hue and in grey.
const QColor kDesignWc{0xf5, 0x7c, 0x00};
const QColor kDesignSa{0xab, 0x47, 0xbc};

// Adds the optional value of every point as a line; the line breaks where a point has no
// value. The actual values' points carry marks of their own shape, which the legend shows
// in place of the line. Returns the values drawn, for the axis range.
std::vector<double> addOptionalLine(QChart& chart, QValueAxis& x, QValueAxis& y,
                                    std::span<const TruckChartPoint> points, const TruckLine& look) {
    std::vector<double> drawn;
    // The marks are one series for the whole line, gaps or not, so they give a single legend
    // entry. A lone value between two gaps has no line segment and is seen only through its mark.
    QScatterSeries* marks = nullptr;
    if (look.marks) {
        marks = addPoints(chart, x, y, look.name, look.color, 9);
        marks->setMarkerShape(*look.marks);
    }
    QLineSeries* line = nullptr;
    for (const TruckChartPoint& p : points) {
        const OptionalNumber value = p.*look.member;
        if (!value) {
            // Forgetting the current piece makes the next value start a new series. The values 45,
            // none, 47 thus give two pieces with one point each, and 45 and 47 are returned.
            line = nullptr;
            continue;
        }
        if (!line) {
            // Pieces after a gap share the name's legend entry: only the first is shown.
            line = addLine(chart, x, y, look.name, look.color, look.style);
            // The value is added to drawn further down, so an empty list here means the first
            // piece. With marks even that one is hidden, because the marks already stand for the
            // line in the legend.
            if (marks || !drawn.empty()) chart.legend()->markers(line).first()->setVisible(false);
        }
        line->append(p.order, *value);
        if (marks) marks->append(p.order, *value);
        drawn.push_back(*value);
    }
    return drawn;
}

QChart* truckChart(std::span<const TruckChartPoint> points, const QString& title, const QString& yTitle,
                   std::initializer_list<TruckLine> lines) {
    QChart* chart = charts::newChart(title);
    // The legend shows each line's own pen and marks.
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    QValueAxis* x = addValueAxis(*chart, QStringLiteral("차량 순번 (시간순)"), Qt::AlignBottom);
    QValueAxis* y = addValueAxis(*chart, yTitle, Qt::AlignLeft);
    // The lines share one vertical axis, so its range can be fitted only after the values of all
    // of them are gathered.
    std::vector<double> all;
    for (const TruckLine& line : lines) {
        const std::vector<double> drawn = addOptionalLine(*chart, *x, *y, points, line);
        all.insert(all.end(), drawn.begin(), drawn.end());
    }
    // Trucks 1 … n between 0 and n + 1, ticks on whole round counts (1, 2, 5, 10 …).
    const double trucks = std::max<double>(1, static_cast<double>(points.size()));
    x->setRange(0, trucks + 1);
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(0);
    // Truck numbers are whole, so a step below 1 is raised to 1; with the anchor at 0 the ticks
    // then fall on truck positions. An empty list counts as one truck, which gives the range 0 to
    // 2.
    x->setTickInterval(std::max(1.0, charts::roundTickStep(trucks)));
    x->setLabelFormat(QStringLiteral("%.0f"));
    charts::fitRoundTicks(*y, all);
    return chart;
}

QString mixCaption(std::optional<int> code) {
    return code ? QStringLiteral("배합 %1").arg(*code) : QStringLiteral("전체 배합");
}

} // namespace

// A design line carries no marks, so it shows in the legend by its own first piece, and has no
// entry at all when no truck has a design value.
QChart* truckRatioChart(std::span<const TruckChartPoint> points, const QString& day) {
    return truckChart(
        points, day + QStringLiteral(" 차량별 실W/C · 실S/A"), QStringLiteral("%"),
        {{&TruckChartPoint::wc, QStringLiteral("실W/C"), charts::kMeasured, Qt::SolidLine,
          QScatterSeries::MarkerShapeCircle},
         {&TruckChartPoint::designWc, QStringLiteral("배합 W/C"), kDesignWc, Qt::DashLine, std::nullopt},
         {&TruckChartPoint::sa, QStringLiteral("실S/A"), charts::kReference, Qt::SolidLine,
          QScatterSeries::MarkerShapeRectangle},
         {&TruckChartPoint::designSa, QStringLiteral("배합 S/A"), kDesignSa, Qt::DotLine, std::nullopt}});
}

// Both lines hold values per truck and carry marks, so circle and triangle tell them apart where
// the lines cross or a value stands alone.
QChart* truckMoistureChart(std::span<const TruckChartPoint> points, const QString& day) {
    return truckChart(points, day + QStringLiteral(" 차량별 표면수"), QStringLiteral("표면수 %"),
                      {{&TruckChartPoint::realMoisture, QStringLiteral("실표면수"), charts::kMeasured,
                        Qt::SolidLine, QScatterSeries::MarkerShapeCircle},
                       {&TruckChartPoint::panelMoisture, QStringLiteral("판넬 표면수"), kDesignWc,
                        Qt::DashLine, QScatterSeries::MarkerShapeTriangle}});
}

QChart* strengthScatterChart(std::span<const StrengthPoint> points, const QString& mix) {
    QChart* chart = charts::newChart(mix + QStringLiteral(" 28일 강도: 실험값 대 예측값"));
    QValueAxis* x = addValueAxis(*chart, QStringLiteral("예측 28일 강도 (MPa)"), Qt::AlignBottom);
    QValueAxis* y = addValueAxis(*chart, QStringLiteral("실험 28일 강도 (MPa)"), Qt::AlignLeft);
    QScatterSeries* scatter = addPoints(*chart, *x, *y, QStringLiteral("차량"), charts::kMeasured);
    std::vector<double> all;
    for (const StrengthPoint& p : points) {
        // A test without a prediction has no place on the horizontal axis; it is left out here but
        // still counts in the control chart.
        if (!p.predicted) continue;
        scatter->append(*p.predicted, p.test);
        // Both coordinates go into one list because the two axes get the same range.
        all.push_back(*p.predicted);
        all.push_back(p.test);
    }
    fitRange(*x, all);
    y->setRange(x->min(), x->max());
    // Drawn after the ranges are set, since its ends are the axis limits. A point above it tested
    // stronger than predicted: predicted 30 and tested 33 lies 3 MPa over the line.
    QLineSeries* diagonal =
        addLine(*chart, *x, *y, QStringLiteral("실험 = 예측"), charts::kBand, Qt::DashLine);
    diagonal->append(x->min(), x->min());
    diagonal->append(x->max(), x->max());
    return chart;
}

QChart* strengthControlChart(std::span<const StrengthPoint> points, const QString& mix) {
    std::vector<double> tests;
    for (const StrengthPoint& p : points)
        tests.push_back(p.test);
    // The mean and σ are taken over all tests passed in, including those marked as outside further
    // down, so one extreme value also widens the limits it is judged by.
    const charts::ControlLimits limits = charts::controlLimits(tests);

    // The arg calls belong to the literal and run before the +, so the text of mix is not searched
    // for place markers.
    QChart* chart = charts::newChart(mix + QStringLiteral(" 28일 강도 관리도 (n = %1, 평균 %2, σ %3)")
                                               .arg(limits.count)
                                               .arg(limits.mean, 0, 'f', 1)
                                               .arg(limits.sigma, 0, 'f', 2));
    QValueAxis* x = addValueAxis(*chart, QStringLiteral("시료 순번 (날짜순)"), Qt::AlignBottom);
    QValueAxis* y = addValueAxis(*chart, QStringLiteral("실험 28일 강도 (MPa)"), Qt::AlignLeft);
    x->setLabelFormat(QStringLiteral("%d"));
    const double last = std::max<double>(1, static_cast<double>(points.size()));
    // Half a step of room on each side keeps the first and last samples off the edges: four tests
    // run from 0.5 to 4.5.
    x->setRange(0.5, last + 0.5);

    QLineSeries* values = addLine(*chart, *x, *y, QStringLiteral("실험값"), charts::kMeasured);
    QScatterSeries* warned =
        addPoints(*chart, *x, *y, QStringLiteral("±2σ 밖"), QColor(0xf5, 0x7c, 0x00), 10);
    QScatterSeries* outside = addPoints(*chart, *x, *y, QStringLiteral("±3σ 밖"), charts::kOutside, 12);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double order = static_cast<double>(i + 1);
        values->append(order, points[i].test);
        // The wider limit is tested first, because a value beyond 3σ is beyond 2σ as well and
        // should get one mark only. With mean 30 and σ 2, a test of 37 is marked as outside ±3σ
        // and 35 as outside ±2σ, while 33 gets no mark.
        if (limits.outside(points[i].test, 3))
            outside->append(order, points[i].test);
        else if (limits.outside(points[i].test, 2))
            warned->append(order, points[i].test);
    }
    addHorizontalLine(*chart, *x, *y, limits.mean, 0.5, last + 0.5, QStringLiteral("평균"),
                      charts::kReference, Qt::SolidLine);
    for (int k : {2, 3}) {
        const Qt::PenStyle style = k == 2 ? Qt::DashLine : Qt::DotLine;
        const QString name = QStringLiteral("±%1σ").arg(k);
        addHorizontalLine(*chart, *x, *y, limits.upper(k), 0.5, last + 0.5, name, charts::kBand, style);
        QLineSeries* lower =
            addHorizontalLine(*chart, *x, *y, limits.lower(k), 0.5, last + 0.5, name, charts::kBand, style);
        // The upper and lower lines have the same name, so the legend keeps only the upper one's
        // entry.
        chart->legend()->markers(lower).first()->setVisible(false);
    }
    std::vector<double> range = tests;
    // The ±3σ limits join the range so that their lines stay in view when all tests lie well
    // inside them.
    range.push_back(limits.lower(3));
    range.push_back(limits.upper(3));
    fitRange(*y, range);
    return chart;
}

charts::ChartWindow* openTruckCharts(std::vector<TruckChartPoint> points, const QString& day,
                                     Dialogs& dialogs, QWidget* parent) {
    auto* window = new charts::ChartWindow(QStringLiteral("차량별 품질 차트 ") + day, dialogs, parent);
    // The window calls the builders after this function has returned, so they hold the points
    // through a shared pointer, one vector for both charts.
    auto shared = std::make_shared<const std::vector<TruckChartPoint>>(std::move(points));
    window->addChart(QStringLiteral("실W/C · 실S/A"), QStringLiteral("trucks_wc_sa"),
                     [shared, day] { return truckRatioChart(*shared, day); });
    window->addChart(QStringLiteral("표면수"), QStringLiteral("trucks_moisture"),
                     [shared, day] { return truckMoistureChart(*shared, day); });
    window->show();
    return window;
}

charts::ChartWindow* openStrengthCharts(std::vector<TruckRow> written, Dialogs& dialogs, QWidget* parent) {
    auto* window = new charts::ChartWindow(QStringLiteral("28일 강도 차트"), dialogs, parent);
    auto rows = std::make_shared<const std::vector<TruckRow>>(std::move(written));
    auto* mix = new QComboBox(window);
    mix->setObjectName(QStringLiteral("mixFilter"));
    // This entry has no data attached; chosen relies on that to tell it from a mix.
    mix->addItem(QStringLiteral("전체 배합"));
    // Strengths of different mixes do not belong on one control chart: start on the mix
    // with the most tests.
    int mostTested = -1;
    std::size_t most = 0;
    for (int code : strengthMixCodes(*rows)) {
        mix->addItem(QStringLiteral("배합 %1").arg(code), code);
        // The index kept is that of the item just added. Only a larger count replaces it, so a tie
        // stays with the earlier mix: 5, 8 and 8 tests for the first three mixes select the
        // second, at index 2.
        if (const std::size_t tests = strengthPoints(*rows, code).size(); tests > most) {
            most = tests;
            mostTested = mix->count() - 1;
        }
    }
    // Without any tested mix the box stays on the entry for all mixes at index 0. The choice is
    // made before the change signal is connected, so it causes no redraw.
    if (mostTested > 0) mix->setCurrentIndex(mostTested);
    // Reads the box at each call, so a redraw follows the current choice. The box is a child of
    // the window, which keeps the pointer good while the window draws.
    auto chosen = [mix]() -> std::optional<int> {
        const QVariant code = mix->currentData();
        return code.isValid() ? std::optional<int>(code.toInt()) : std::nullopt;
    };
    window->controls().addWidget(new QLabel(QStringLiteral("배합"), window));
    window->controls().addWidget(mix);
    window->controls().addStretch();
    window->addChart(QStringLiteral("실험 대 예측"), QStringLiteral("strength_scatter"), [rows, chosen] {
        return strengthScatterChart(strengthPoints(*rows, chosen()), mixCaption(chosen()));
    });
    window->addChart(QStringLiteral("관리도"), QStringLiteral("strength_control"), [rows, chosen] {
        return strengthControlChart(strengthPoints(*rows, chosen()), mixCaption(chosen()));
    });
    // Choosing a mix only redraws the charts; nothing is written.
    QObject::connect(mix, &QComboBox::currentIndexChanged, window, [window] { window->rebuild(); });
    window->show();
    return window;
}

charts::ChartWindow* openQcCharts(QcSession& session, const db::Connection& qc, Dialogs& dialogs,
                                  QWidget* parent) {
    // Both chart sets need rows, so an empty session gets a message and a null result, which
    // callers must expect.
    if (session.rows().empty()) {
        dialogs.message(QStringLiteral("차트로 볼 데이터가 없습니다. 생산조회나 작성조회를 먼저 하십시오."),
                        QStringLiteral("차트"), Icon::Information);
        return nullptr;
    }
    // The strength charts work from the rows alone, so this branch leaves before the mix designs
    // are read from the database.
    if (session.state().clickbtnval == 2) return openStrengthCharts(session.rows(), dialogs, parent);
    const ChartMixSet mixSet = readChartMixSet(qc, session.state());
    // A failed read is reported but does not stop the charts; they open with the designs that came
    // back.
    if (mixSet.failure) dialogs.message(*mixSet.failure, QStringLiteral("차트"), Icon::Exclamation);
    return openTruckCharts(truckChartPoints(session.rows(), mixSet.designs, session.itemNames().densities),
                           dateText(session.state().w_date), dialogs, parent);
}

} // namespace tovrel::qc
