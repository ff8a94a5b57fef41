#include "platform/charts/chart_file.h"
#include "platform/charts/chart_pieces.h"
#include "platform/charts/chart_window.h"
#include "platform/charts/control_limits.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "qc/qc_charts.h"
#include "qc/qc_grid_model.h"
#include "qc/qc_screen.h"
#include "qc/qc_session.h"
#include "shell/update_source.h"
#include "sim/demo_folder.h"
#include "station/qc_station.h"
#include "support/demo_options.h"
#include "support/scripted_dialogs.h"
#include "support/tovrel_process.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

#include <cmath>
#include <memory>

using namespace tovrel;
using namespace tovrel::qc;

namespace {

// Every truck gets the same day, so only the time can order the rows. The fixed 4.8 comes back as
// panelMoisture and the moisture argument as realMoisture. Ratios of 0 go with a missing moisture
// and must end up as no value.
TruckRow truck(const char* time, int code, OptionalNumber moisture, double wc, double sa) {
    TruckRow row;
    row.date = QDate(2026, 12, 1);
    row.time = QString::fromLatin1(time);
    row.cn = QStringLiteral("12");
    row.sno = code;
    row.ssms1 = moisture;
    row.sms1 = 4.8;
    row.s_wc1 = wc;
    row.s_sa1 = sa;
    return row;
}

TruckRow written(QDate date, const char* time, int code, OptionalNumber test, OptionalNumber predicted) {
    TruckRow row;
    row.date = date;
    row.time = QString::fromLatin1(time);
    row.sno = code;
    row.n28t = test;
    row.n28c = predicted;
    return row;
}

// A picture that is more than a blank page: many pixels differ from the white background.
bool drawsSomething(const QString& png) {
    const QImage image(png);
    if (image.isNull()) return false;
    // Samples one pixel in sixteen, every fourth column of every fourth row, so more than 500
    // inked samples stand for roughly 8000 inked pixels.
    int inked = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ++inked;
    return inked > 500;
}

class NoUpdate final : public UpdateSource {
public:
    double publishedVersion(const QString&, const QString&, const QString&) override { return 0; }
};

} // namespace

class TestCharts : public QObject {
    Q_OBJECT
private slots:
    void controlLimitsOfKnownValues() {
        const double values[] = {10, 12, 14};
        const charts::ControlLimits limits = charts::controlLimits(values);
        QCOMPARE(limits.count, 3);
        QCOMPARE(limits.mean, 12.0);
        QCOMPARE(limits.sigma, 2.0); // sqrt(((−2)² + 0 + 2²) / 2)
        QCOMPARE(limits.upper(2), 16.0);
        QCOMPARE(limits.lower(3), 6.0);
        QVERIFY(!limits.outside(16.0, 2)); // on the line is inside
        QVERIFY(limits.outside(16.01, 2));
        // 5.9 is below the three sigma line at 6 but above the four sigma line at 12 − 4 × 2 = 4,
        // so the multiplier alone changes the verdict.
        QVERIFY(limits.outside(5.9, 3));
        QVERIFY(!limits.outside(5.9, 4));

        // With one value the n − 1 divisor would be 0; sigma has to come out as 0 and not as NaN,
        // and outside() has to treat that as no limits at all.
        const double one[] = {21.5};
        const charts::ControlLimits single = charts::controlLimits(one);
        QCOMPARE(single.mean, 21.5);
        QCOMPARE(single.sigma, 0.0);
        QVERIFY(!single.outside(40, 3)); // no spread, nothing is out of control
        QCOMPARE(charts::controlLimits({}).count, 0);
    }

    // Trucks in time order, their design's W/C and S/A worked out dry from the design,
    // no design line for a code the mix set lacks, no actual ratios without a moisture.
    void truckPointsWithTheirDesigns() {
        MixDesign design;
        design.code = 1;
        design.g25 = 1000, design.sand = 800, design.cement = 300, design.water = 150;
        const std::vector<MixDesign> mixSet{design};
        const Densities densities{2.6, 2.6, 2.65};
        // Given out of time order, and with code 2 missing from the mix set, so sorting and the
        // design lookup are both put to the test.
        const std::vector<TruckRow> trucks{truck("09:10:00", 2, 5.1, 52.5, 47.1),
                                           truck("08:05:00", 1, 4.9, 49.8, 45),
                                           truck("10:00:00", 1, std::nullopt, 0, 0)};

        const std::vector<TruckChartPoint> points = truckChartPoints(trucks, mixSet, densities);
        QCOMPARE(points.size(), std::size_t(3));
        QCOMPARE(points[0].time, QStringLiteral("08:05:00"));
        QCOMPARE(points[0].order, 1);
        QCOMPARE(*points[0].wc, 49.8);
        QCOMPARE(*points[0].designWc, 50.0);  // 150 / 300
        // By volume this is 307.69 / (307.69 + 377.36) = 0.44915. The point holds it as a
        // percentage rounded to two decimals, which matters because QCOMPARE on doubles allows
        // only a tiny relative difference.
        QCOMPARE(*points[0].designSa, 44.92); // (800/2.6) / (800/2.6 + 1000/2.65)
        QCOMPARE(*points[0].realMoisture, 4.9);
        QCOMPARE(*points[0].panelMoisture, 4.8);
        QCOMPARE(points[1].mixCode, 2);
        QVERIFY(!points[1].designWc); // no design of code 2: no line, not another mix's
        QVERIFY(!points[2].wc && !points[2].sa);
        // The design ratio depends on the mix alone, so the truck without a moisture still gets
        // its design line.
        QCOMPARE(*points[2].designWc, 50.0);
    }

    // Tick steps are 1, 2 or 5 times a power of ten.
    void roundTickSteps_data() {
        QTest::addColumn<double>("span");
        QTest::addColumn<double>("step");
        QTest::newRow("38.6 … 102.9") << 64.3 << 20.0;
        QTest::newRow("0 … 15") << 15.0 << 5.0;
        QTest::newRow("exactly six tens") << 60.0 << 10.0;
        QTest::newRow("a tenth of a percent") << 0.9 << 0.2;
        QTest::newRow("one truck") << 1.0 << 0.2;
        QTest::newRow("nothing") << 0.0 << 1.0;
    }
    void roundTickSteps() {
        QFETCH(double, span);
        QFETCH(double, step);
        QCOMPARE(charts::roundTickStep(span), step);
    }

    // The truck chart of a day whose values span 38.6 … 102.9 % over 15 trucks: both axes
    // tick on round numbers, every line has its own colour and a legend entry, and the
    // lines differ in black and white too (pen or point shape).
    void truckChartReadsOnScreenAndOnPaper() {
        std::vector<TruckRow> rows;
        for (int i = 0; i < 15; ++i)
            rows.push_back(truck(qPrintable(QTime(8, 0).addSecs(600 * i).toString("hh:mm:ss")), 1, 4.9,
                                 i == 0 ? 102.9 : 55, i == 1 ? 38.6 : 47));
        MixDesign design;
        design.code = 1;
        design.g25 = 1000, design.sand = 800, design.cement = 300, design.water = 150;
        const std::vector<TruckChartPoint> points =
            truckChartPoints(rows, std::vector<MixDesign>{design}, {2.6, 2.6, 2.65});
        QChartView view(truckRatioChart(points, "2026.12.01"));
        view.resize(1200, 700);
        view.grab(); // lays the legend out
        QChart* chart = view.chart();

        const auto horizontal = chart->axes(Qt::Horizontal);
        const auto vertical = chart->axes(Qt::Vertical);
        auto* x = qobject_cast<QValueAxis*>(horizontal.first());
        auto* y = qobject_cast<QValueAxis*>(vertical.first());
        QVERIFY(x && y);
        for (QValueAxis* axis : {x, y}) {
            QCOMPARE(axis->tickType(), QValueAxis::TicksDynamic);
            QCOMPARE(axis->tickAnchor(), 0.0);
            const double steps = axis->min() / axis->tickInterval();
            QCOMPARE(steps, std::round(steps));
        }
        QCOMPARE(x->tickInterval(), 5.0);
        QCOMPARE(y->tickInterval(), 20.0);
        QVERIFY(y->min() <= 38.6 && y->max() >= 102.9);
        QCOMPARE(y->min(), 20.0);
        QCOMPARE(y->max(), 120.0);

        // One visible legend entry per line, each in its own colour; what stands for a line
        // in the legend is a dashed or dotted pen or a point shape of its own.
        QStringList names;
        QList<QRgb> colours;
        QStringList looks;
        for (QLegendMarker* marker : chart->legend()->markers()) {
            if (!marker->isVisible()) continue;
            names.append(marker->label());
            QAbstractSeries* series = marker->series();
            if (auto* marks = qobject_cast<QScatterSeries*>(series)) {
                colours.append(marks->color().rgb());
                looks.append(QStringLiteral("shape %1").arg(marks->markerShape()));
            } else if (auto* line = qobject_cast<QLineSeries*>(series)) {
                colours.append(line->pen().color().rgb());
                looks.append(QStringLiteral("pen %1").arg(line->pen().style()));
            }
        }
        QCOMPARE(names, (QStringList{"실W/C", "배합 W/C", "실S/A", "배합 S/A"}));
        QCOMPARE(QSet<QRgb>(colours.begin(), colours.end()).size(), 4);
        QCOMPARE(QSet<QString>(looks.begin(), looks.end()).size(), 4);
        // Light and dark enough apart to tell the lines of a pair apart in grey as well.
        const auto grey = [](QRgb c) { return qGray(c); };
        QVERIFY(std::abs(grey(colours[0]) - grey(colours[1])) > 40);
        QVERIFY(std::abs(grey(colours[2]) - grey(colours[3])) > 20);
    }

    void strengthPointsFilteredAndOrdered() {
        const QDate d1(2026, 11, 2), d2(2026, 11, 3);
        // Two of the five rows must drop out, the one with a test of 0 and the one with no test,
        // although both have a predicted strength. The rest sort by date, then time.
        const std::vector<TruckRow> rows{
            written(d2, "08:00:00", 1, 27.5, 26.0), written(d1, "15:00:00", 2, 31, 0.0),
            written(d1, "09:00:00", 1, 24.0, std::nullopt), written(d1, "10:00:00", 1, 0.0, 25.0),
            written(d2, "11:00:00", 3, {}, 30.0)};
        const std::vector<StrengthPoint> all = strengthPoints(rows);
        QCOMPARE(all.size(), std::size_t(3)); // only rows with a test strength above 0
        QCOMPARE(all[0].time, QStringLiteral("09:00:00"));
        QCOMPARE(all[1].test, 31.0);
        QVERIFY(!all[1].predicted); // 0 typed counts as none
        QCOMPARE(all[2].date, d2);
        QCOMPARE(*all[2].predicted, 26.0);

        const std::vector<StrengthPoint> mix1 = strengthPoints(rows, 1);
        QCOMPARE(mix1.size(), std::size_t(2));
        // Code 3 is not offered because its only row has no test; code 1 appears once despite its
        // two usable rows.
        QCOMPARE(strengthMixCodes(rows), (std::vector<int>{1, 2}));
    }

    // Each chart drawn into a PNG of the file size with something on it, and a PDF.
    void everyChartRendersToFiles() {
        QTemporaryDir dir;
        // The empty mix set leaves these trucks without design values, so the truck charts must
        // also draw with the measured series alone.
        const std::vector<TruckChartPoint> trucks = truckChartPoints(
            std::vector<TruckRow>{truck("08:00:00", 1, 4.9, 49.8, 45), truck("09:00:00", 1, 5, 51, 46)}, {},
            {2.6, 2.6, 2.65});
        std::vector<StrengthPoint> strengths;
        for (int i = 0; i < 20; ++i)
            strengths.push_back({QDate(2026, 11, 1).addDays(i), "08:00:00", 1, 24.0 + (i % 5), 25.0});
        // The outlier pulls the limits up as well: over all 21 values controlLimits would give a
        // mean of 26.9 and a sigma of 4.38, so the three sigma line lies near 40 and 45 is still
        // beyond it.
        strengths.push_back({QDate(2026, 11, 30), "08:00:00", 1, 45.0, 25.0}); // out of control

        // Functions rather than finished charts, so that one chart at a time is built, saved and
        // destroyed. They capture the points by reference and must not outlive them.
        const std::vector<std::pair<QString, std::function<QChart*()>>> builds{
            {"ratios", [&] { return truckRatioChart(trucks, "2026.12.01"); }},
            {"moisture", [&] { return truckMoistureChart(trucks, "2026.12.01"); }},
            {"scatter", [&] { return strengthScatterChart(strengths, "배합 1"); }},
            {"control", [&] { return strengthControlChart(strengths, "배합 1"); }}};
        for (const auto& [name, build] : builds) {
            std::unique_ptr<QChart> chart(build());
            const QString png = dir.filePath(name + ".png");
            // nullopt means saved; a value is the error, as the last two checks of this slot
            // expect.
            QCOMPARE(charts::saveChart(*chart, png), std::nullopt);
            QCOMPARE(QImage(png).size(), charts::kFileSize);
            QVERIFY2(drawsSomething(png), qPrintable(name));
        }
        std::unique_ptr<QChart> chart(strengthControlChart(strengths, "배합 1"));
        const QString pdf = dir.filePath("control.pdf");
        QCOMPARE(charts::saveChart(*chart, pdf), std::nullopt);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(5), QByteArray("%PDF-"));
        // An ending saveChart does not write and a folder that does not exist must both come back
        // as an error.
        QVERIFY(charts::saveChart(*chart, dir.filePath("chart.bmp")).has_value());
        QVERIFY(charts::saveChart(*chart, dir.filePath("no/such/folder/x.png")).has_value());
    }

    // The charts written headless by the command line, each kind on the demo plant; wrong
    // arguments are refused before anything is read.
    void commandLineWritesEachChart() {
        QTemporaryDir dir;
        sim::DemoOptions options = test::demoOptions(dir.filePath("plant"));
        options.writtenCopy = true;
        sim::makeDemoFolder(options);
        // The plant may have rested today (a Sunday): take the last day with production.
        QString day;
        // Exit code 0 is the sign that the day had trucks. Today and the two days before are
        // tried, the first success ends the loop, and t.png is then the picture of that day.
        for (int back = 0; back < 3 && day.isEmpty(); ++back) {
            const QString d = QDate::currentDate().addDays(-back).toString("yyyy.MM.dd");
            if (test::runTovrel(options.workdir,
                                {"chart", "trucks", "--date", d, "--png", dir.filePath("t.png")})
                    .exitCode == 0)
                day = d;
        }
        QVERIFY(!day.isEmpty());
        QVERIFY(drawsSomething(dir.filePath("t.png")));
        const test::Run errors = test::runTovrel(
            options.workdir, {"chart", "errors", "--date", day, "--pdf", dir.filePath("e.pdf")});
        QVERIFY2(errors.exitCode == 0, qPrintable(errors.err));
        QCOMPARE(QFileInfo(errors.lines().last()).fileName(), QStringLiteral("e.pdf"));
        QCOMPARE(
            test::runTovrel(options.workdir, {"chart", "strength", "--png", dir.filePath("s.png")}).exitCode,
            0);
        QVERIFY(drawsSomething(dir.filePath("s.png")));

        // In turn: errors without a date, which strength above did not need, a picture format that
        // is not offered, and an unknown chart kind.
        for (const QStringList& wrong : {QStringList{"chart", "errors", "--png", "x.png"},
                                         QStringList{"chart", "trucks", "--date", day, "--png", "x.bmp"},
                                         QStringList{"chart", "pie", "--png", "x.png"}})
            QCOMPARE(test::runTovrel(options.workdir, wrong).exitCode, 2);
    }

    // From the real station: F8 without rows says so; after the day's query it opens the
    // trucks window over the QC screen, which stays usable.
    void stationOpensTheTrucksWindow() {
        QTemporaryDir dir;
        sim::DemoOptions options = test::demoOptions(dir.filePath("plant"));
        options.writtenCopy = true;
        sim::makeDemoFolder(options);
        test::ScriptedDialogs dialogs;
        FixedClock clock(QDateTime(QDate::currentDate(), QTime(16, 0)));
        SeededRandom random(3);
        NoUpdate updates;
        QTemporaryDir locks;
        QcStation station(
            {options.workdir, dialogs, clock, random, &updates, nullptr, locks.path(), [](int) {}});
        QCOMPARE(station.start(), QcStation::Started::Running);
        qc::QcScreen& screen = *station.screen();

        QTest::keyClick(&screen, Qt::Key_F8);
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown().back().title, QStringLiteral("차트"));
        QVERIFY(screen.findChildren<charts::ChartWindow*>().isEmpty());

        for (int back = 0; back < 3 && screen.model().rowCount() == 0; ++back) {
            screen.dateField().setDate(QDate::currentDate().addDays(-back));
            screen.pressProductionQuery();
        }
        QVERIFY(screen.model().rowCount() > 0);
        QTest::keyClick(&screen, Qt::Key_F8);
        const auto windows = screen.findChildren<charts::ChartWindow*>();
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows[0]->chartCount(), 2);
        QVERIFY(windows[0]->isVisible());
        QVERIFY(screen.isEnabled());
        QCOMPARE(dialogs.shown().size(), 1); // the mix set was read: no further message
        // The design lines are there: more series than the two measured ones.
        QVERIFY(windows[0]->view(0).chart()->series().size() > 2);

        const QString screenshots = qEnvironmentVariable("TOVREL_SCREENSHOTS");
        if (!screenshots.isEmpty())
            QVERIFY(windows[0]->grab().save(QDir(screenshots).filePath("qc-trucks-chart.png")));
        windows[0]->close();
        // Closing leaves the window's deletion as a posted event. Sending it now takes the old
        // window out of the screen's children, so the single window counted below is the strength
        // one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // After the written-data query: the strength charts, with a mix filter that redraws.
        screen.pressWrittenQuery();
        QVERIFY(screen.model().rowCount() > 0);
        screen.pressCharts();
        const auto strength = screen.findChildren<charts::ChartWindow*>();
        QCOMPARE(strength.size(), 1);
        QCOMPARE(strength[0]->chartCount(), 2);
        auto* mix = strength[0]->findChild<QComboBox*>(QStringLiteral("mixFilter"));
        QVERIFY(mix && mix->count() > 1);
        // It opens on one mix (the one with the most tests), not on every mix mixed.
        QVERIFY(mix->currentIndex() > 0);
        QVERIFY(strength[0]->view(1).chart()->title().startsWith(mix->currentText()));
        // Entry 0 stands for all mixes. Changing the index must redraw the chart, which shows in
        // the title.
        mix->setCurrentIndex(0);
        QVERIFY(strength[0]->view(1).chart()->title().startsWith(QStringLiteral("전체 배합")));
        mix->setCurrentIndex(1);
        if (!screenshots.isEmpty()) {
            auto* tabs = strength[0]->findChild<QTabWidget*>();
            for (const auto& [tab, name] :
                 {std::pair(0, "qc-strength-scatter.png"), {1, "qc-strength-control.png"}}) {
                tabs->setCurrentIndex(tab);
                QCOMPARE(strength[0]->saveShown(QDir(screenshots).filePath(name)), std::nullopt);
            }
        }
        QCOMPARE(dialogs.shown().size(), 1);
        station.cleanUp();
    }
};

// Charts and widgets need the QApplication this macro creates. The moc include follows because the
// Q_OBJECT class is defined in a .cpp and not in a header.
QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
