// Every shipped layout run on a simulated day of the demo plant: to PDF and PNG, the PDF's
// text read back with pdftotext and checked against the rows.
#include "platform/localtable/table.h"
#include "platform/report/report_engine.h"
#include "platform/report/shipped_layouts.h"
#include "sim/production.h"
#include "sim/report_tables.h"
#include "support/pdf_text.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

using namespace tovrel;
using namespace tovrel::test;
using namespace tovrel::report;
using localtable::TableData;

namespace {

// The expected texts below spell this date out as 2024.03.05, and the week ending on it as
// starting 2024.02.28, so changing it means changing those strings too.
const QDate kDay(2024, 3, 5);

// Rounds to whole kilograms without thousands separators, 1234.5 becoming "1235", which is how the
// day reports print weights.
QString kg(double v) {
    return QString::number(qRound(v));
}

} // namespace

// Each test takes its expected figures from the simulated batches and its report rows from tables
// built from those same batches, then searches the PDF text for the figures. Labels and numbers
// are matched as one string, so a right number under the wrong label fails.
class ShippedLayouts : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir so that it is destroyed before the temporary folder is removed; it is
    // filled only once that folder is known to be valid.
    std::unique_ptr<WorkFolder> m_work;
    // Collects the messages shown while a report is made; every test expects none.
    ScriptedDialogs m_dialogs;
    FixedClock m_clock{QDateTime(kDay, QTime(17, 30))};
    // Made once in initTestCase and only read afterwards, so the tests do not depend on their
    // order.
    std::vector<sim::SimBatch> m_batches;
    TableData m_day;

    // A one-day range; tests covering more, or needing summary figures, insert over or add to this
    // copy.
    ReportValues values() const {
        return {{"company", QStringLiteral("한빛레미콘(주)")},
                {"unit", 1},
                {"date_from", kDay},
                {"date_to", kDay}};
    }
    // Writes the layout's PDF and returns its text; with TOVREL_SCREENSHOTS its first page.
    QString look(const QString& layout, const ReportRows& rows, const ReportValues& v) {
        ReportEngine engine(*m_work, m_dialogs, m_clock);
        const QString pdf = m_dir.filePath(layout + ".pdf");
        // A failed write returns an empty string. Callers look at the dialogs before the text, so
        // any message shown is reported ahead of a bare text mismatch.
        if (!engine.writePdf(layout, rows, v, pdf)) return {};
        const QString shots = qEnvironmentVariable("TOVREL_SCREENSHOTS");
        if (!shots.isEmpty()) {
            const auto pngs = engine.writePng(layout, rows, v, m_dir.filePath("png"), 110, 1, 1);
            if (!pngs) return {};
            // QFile::copy refuses to overwrite, so a picture left by an earlier run has to go
            // first.
            QFile::remove(QDir(shots).filePath("report-" + layout + ".png"));
            QFile::copy(pngs->front(), QDir(shots).filePath("report-" + layout + ".png"));
        }
        return pdfText(pdf);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_work = std::make_unique<WorkFolder>(m_dir.path());
        (void)installShippedLayouts(*m_work);
        m_batches = sim::simulateDay(1, kDay, false, {}, 7);
        m_day = sim::dayReportTable(m_batches);
    }

    // Qt Test runs this before every test function and again for each data row, so one layout's
    // messages cannot fail the next.
    void init() { m_dialogs.clear(); }

    // The first batch, its load's sums and the day's total volume, as the simulator made them.
    void dayReports_data() {
        QTest::addColumn<QString>("layout");
        QTest::newRow("SUPPRT") << "SUPPRT";
        QTest::newRow("ASUPPRT") << "ASUPPRT";
    }
    void dayReports() {
        QFETCH(QString, layout);
        const QString text = look(layout, ReportRows::fromData(m_day), values());
        QVERIFY2(m_dialogs.shown().empty(), qPrintable(m_dialogs.texts().join('\n')));
        QVERIFY2(text.contains("한빛레미콘(주)") && text.contains("일일 계량 보고서") &&
                     text.contains("작업일자 2024.03.05"),
                 qPrintable(text.left(300)));
        const sim::SimBatch& b = m_batches.front();
        // The cells are joined by single spaces in column order, so this also checks that they
        // stand next to each other on one line; a volume of 1.5 is expected as "1.50".
        const QString firstRow = b.time.toString("hh:mm:ss") + " " + QString::number(b.number) + " " +
                                 QString::number(b.mix->code) + " " + b.mix->typeText() + " " +
                                 QString::number(b.truck) + " " + QString::number(b.m3, 'f', 2);
        QVERIFY2(text.contains(firstRow), qPrintable(firstRow));
        QVERIFY(text.contains(kg(b.weighed[sim::G1]) + " " + kg(b.weighed[sim::G2]) + " " +
                              kg(b.weighed[sim::S1])));
        // Adds the unrounded volumes and rounds once: two batches of 1.004 make 2.01, not the 2.00
        // that adding rounded rows would give.
        double total = 0;
        for (const sim::SimBatch& batch : m_batches)
            total += batch.m3;
        QVERIFY2(text.contains("총 생산량 " + QString::number(total, 'f', 2) + " m³"),
                 qPrintable(text.right(400)));
        QVERIFY(text.contains(QStringLiteral("배치 수 %1").arg(m_batches.size())));
    }

    void errorRateReport() {
        const sim::ErrorRateRows ocha = sim::errorRateTable(m_day);
        // Without an error row the count of times at the end would compare 0 with 0 and prove
        // nothing.
        QVERIFY(ocha.ocha_cnt > 0);
        ReportValues v = values();
        v.insert("tot_m3", ocha.tot_m3);
        v.insert("cnt_bat", ocha.cnt_bat);
        v.insert("ocha_cnt", ocha.ocha_cnt);
        const QString text = look("OCHAPRT", ReportRows::fromData(ocha.rows), v);
        QVERIFY2(m_dialogs.shown().empty(), qPrintable(m_dialogs.texts().join('\n')));
        QVERIFY(text.contains("계량 오차율 보고서"));
        // cnt_bat counts the day's loads (truck loads), not batches: the report says so.
        QVERIFY(text.contains(QStringLiteral("총 하중수 %1").arg(ocha.cnt_bat)));
        QVERIFY(!text.contains(QStringLiteral("총 배치수")));
        QVERIFY(text.contains(QStringLiteral("총 오류수 %1").arg(ocha.ocha_cnt)));
        // The 100.0 keeps the division in floating point: 3 errors in 40 loads give "7.5", where
        // integers would give 7.
        const QString rate = QString::number(100.0 * ocha.ocha_cnt / ocha.cnt_bat, 'f', 1);
        QVERIFY2(text.contains("오차율 " + rate + " %"), qPrintable(text.left(400)));
        // Counts printed rows by their times, one per error. Any other hh:mm:ss on the report,
        // such as a printing time with seconds, would break this.
        QCOMPARE(text.count(QRegularExpression("\\d\\d:\\d\\d:\\d\\d")), ocha.ocha_cnt);
    }

    void rawMaterialReport() {
        std::vector<std::vector<sim::SimBatch>> days;
        // Seven days with both ends included, passing over 29 February; the last repeats the
        // arguments used for m_batches.
        for (QDate d = kDay.addDays(-6); d <= kDay; d = d.addDays(1))
            days.push_back(sim::simulateDay(1, d, false, {}, 7));
        const TableData totals = sim::periodTotalsTable(days, 1);
        ReportValues v = values();
        v.insert("date_from", kDay.addDays(-6));
        const QString text = look("SUPPRT1", ReportRows::fromData(totals), v);
        QVERIFY2(m_dialogs.shown().empty(), qPrintable(m_dialogs.texts().join('\n')));
        QVERIFY(text.contains("원재료 사용 현황") && text.contains("조회기간 2024.02.28 ~ 2024.03.05"));
        double m3 = 0;
        double c1 = 0;
        for (const auto& day : days)
            for (const sim::SimBatch& b : day) {
                m3 += b.m3;
                c1 += b.weighed[sim::C1];
            }
        // This report groups thousands, 1234.5 becoming "1,234.50", unlike the day reports. Naming
        // the locale keeps the expected text independent of the machine's settings.
        const QLocale grouped(QLocale::English);
        QVERIFY2(text.contains("기간 합계 " + grouped.toString(m3, 'f', 2)), qPrintable(text.right(500)));
        // Only the first figure after the label is checked, against C1's sum. The trailing slash
        // ends the number, so an expected 12 cannot match a printed "12,345".
        QVERIFY(text.contains("시멘트 합계 (C1~C4) " + grouped.toString(qRound(c1)) + " /"));
    }

    void customerReports_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("kindA");
        QTest::newRow("ASUPPRT2") << "ASUPPRT2" << true;
        QTest::newRow("SUPPRT2") << "SUPPRT2" << false;
    }
    void customerReports() {
        QFETCH(QString, layout);
        QFETCH(bool, kindA);
        // The site and mix the day delivered most often.
        std::map<std::pair<QString, int>, int> deliveries;
        for (const sim::SimBatch& batch : m_batches)
            ++deliveries[{batch.site->code, batch.mix->code}];
        // On a tie max_element keeps the first pair in map order, the lowest site code and then
        // the lowest mix code, so the choice is repeatable.
        const auto most = std::max_element(deliveries.begin(), deliveries.end(),
                                           [](const auto& a, const auto& c) { return a.second < c.second; });
        // The pair was counted from these same batches, so the search always finds one.
        const sim::SimBatch& b =
            *std::find_if(m_batches.begin(), m_batches.end(), [&](const sim::SimBatch& batch) {
                return batch.site->code == most->first.first && batch.mix->code == most->first.second;
            });
        const TableData rows = sim::customerTable(m_day, b.site->code, b.mix->code, kindA);
        QVERIFY(rows.rowCount() > 0);
        const QString text = look(layout, ReportRows::fromData(rows), values());
        QVERIFY2(m_dialogs.shown().empty(), qPrintable(m_dialogs.texts().join('\n')));
        // Recounted from the batches rather than read from the table, so a row that customerTable
        // drops or adds shows up here.
        double m3 = 0;
        int batches = 0;
        for (const sim::SimBatch& batch : m_batches)
            if (batch.site->code == b.site->code && batch.mix->code == b.mix->code) {
                m3 += batch.m3;
                ++batches;
            }
        QCOMPARE(batches, rows.rowCount());
        QVERIFY2(text.contains(QStringLiteral("거래처 %1 배합 %2 출하 %3배치 · %4 m³")
                                   .arg(b.site->code)
                                   .arg(b.mix->code)
                                   .arg(batches)
                                   .arg(m3, 0, 'f', 2)),
                 qPrintable(text.left(500)));
        QVERIFY(text.contains("합계 " + QString::number(m3, 'f', 2)));
    }
};

// The reports draw text, which in Qt needs a GUI application object; QTEST_GUILESS_MAIN would
// create only a core one.
QTEST_MAIN(ShippedLayouts)
#include "tst_shipped_layouts.moc"
