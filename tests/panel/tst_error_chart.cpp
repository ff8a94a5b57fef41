#include "panel/error_chart.h"
#include "panel/error_chart_view.h"
#include "panel/load_summary.h"
#include "platform/charts/chart_file.h"

#include <QChart>
#include <QImage>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tovrel;
using namespace tovrel::panel;
using M = BatchRecordMaterial;

namespace {

DayRow batch(const char* time, int counter, const char* truck,
             std::initializer_list<std::tuple<M, double, double>> setAndWeighed) {
    DayRow row;
    row.date = QDate(2026, 12, 1);
    row.time = QString::fromLatin1(time);
    row.bno = QString::fromLatin1(time).remove(u':');
    row.cno = QString::fromLatin1(truck);
    row.bcnt = counter;
    row.g5 = 0;
    for (M m : allMaterials())
        row.amounts[m] = 0.0, row.setAmounts[m] = 0.0;
    for (const auto& [m, set, weighed] : setAndWeighed)
        row.setAmounts[m] = set, row.amounts[m] = weighed;
    return row;
}

// Two loads: one of two batches, then one of a single batch that closes the day.
std::vector<DayRow> day() {
    return withLoadSummaries(std::vector<DayRow>{
        batch("08:00:00", 1, "17", {{M::G1, 1000, 1010}, {M::W1, 100, 99}, {M::W2, 50, 50}, {M::AD1, 5, 5}}),
        batch("08:02:00", 2, "17", {{M::G1, 1000, 1050}, {M::W1, 100, 99}, {M::AD1, 5, 5.2}}),
        batch("08:30:00", 1, "21", {{M::G1, 1000, 1040}, {M::C1, 300, 296}, {M::W1, 100, 100}})});
}

const LoadErrorPoint* find(const std::vector<LoadErrorPoint>& points, int load, M material) {
    for (const LoadErrorPoint& p : points)
        if (p.load == load && p.material == material) return &p;
    return nullptr;
}

} // namespace

class TestErrorChart : public QObject {
    Q_OBJECT
private slots:
    // Each load's errors of the materials it used, the group errors of the waters and the
    // admixtures, with the band judgement (both limits inside) and the load's error row.
    void errorPointsOfTheDay() {
        const std::vector<DayRow> rows = day();
        const std::vector<LoadErrorPoint> points = loadErrorPoints(rows);

        const LoadErrorPoint* g1 = find(points, 1, M::G1);
        QVERIFY(g1);
        QCOMPARE(g1->error, 3.0); // (2060 − 2000) / 2000: on the band's limit, inside
        QVERIFY(!g1->outside);
        QCOMPARE(g1->time, QStringLiteral("08:02:00"));
        QCOMPARE(g1->truck, QStringLiteral("17"));
        QCOMPARE(rows[static_cast<std::size_t>(g1->errorRow)].kind(), RowKind::Error);
        QCOMPARE(g1->errorRow, 4);                     // two batches, then the set and weighed sums
        QCOMPARE(find(points, 1, M::W1)->error, -0.8); // W1 + W2: (248 − 250) / 250
        QCOMPARE(find(points, 1, M::AD1)->error, 2.0); // (10.2 − 10) / 10
        QVERIFY(!find(points, 1, M::C1));              // not used by the load: no point
        QVERIFY(!find(points, 1, M::S1));

        const LoadErrorPoint* second = find(points, 2, M::G1);
        QCOMPARE(second->error, 4.0);
        QVERIFY(second->outside);
        QCOMPARE(find(points, 2, M::C1)->error, -1.3); // (296 − 300) / 300, below −1
        QVERIFY(find(points, 2, M::C1)->outside);
        QCOMPARE(points.size(), std::size_t(6));
    }

    // Both charts draw the points with their colours, and a click on a point names its load.
    void chartsDrawAndTellTheClickedLoad() {
        const std::vector<DayRow> rows = day();
        const std::vector<LoadErrorPoint> points = loadErrorPoints(rows);
        int chosenRow = -1;
        std::unique_ptr<QChart> timeline(
            errorTimelineChart(points, M::G1, "2026.12.01 1호기", [&](int row) { chosenRow = row; }));
        QScatterSeries* outside = nullptr;
        for (QAbstractSeries* s : timeline->series())
            if (s->name() == QStringLiteral("허용범위 밖")) outside = qobject_cast<QScatterSeries*>(s);
        QVERIFY(outside);
        QCOMPARE(outside->count(), 1);
        QCOMPARE(outside->at(0), QPointF(2, 4.0));
        emit outside->clicked(outside->at(0));
        QCOMPARE(chosenRow, find(points, 2, M::G1)->errorRow);

        QTemporaryDir dir;
        std::unique_ptr<QChart> byMaterial(errorsByMaterialChart(points, "2026.12.01 1호기"));
        for (QChart* chart : {timeline.get(), byMaterial.get()}) {
            const QString png = dir.filePath(chart == timeline.get() ? "timeline.png" : "materials.png");
            QCOMPARE(charts::saveChart(*chart, png), std::nullopt);
            QCOMPARE(QImage(png).size(), charts::kFileSize);
        }
    }
};

QTEST_MAIN(TestErrorChart)
#include "tst_error_chart.moc"
