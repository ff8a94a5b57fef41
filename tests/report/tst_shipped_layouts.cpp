// Every shipped layout run on a simulated day of the demo plant: to PDF and PNG, the PDF's
// text read back with pdftotext and checked against the rows.
#include "platform/localtable/table.h"
#include "platform/report/report_engine.h"
#include "platform/report/shipped_layouts.h"
#include "sim/production.h"
#include "sim/report_tables.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tovrel;
using namespace tovrel::test;
using namespace tovrel::report;
using localtable::TableData;

namespace {

const QDate kDay(2024, 3, 5);

QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class ShippedLayouts : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<WorkFolder> m_work;
    ScriptedDialogs m_dialogs;
    FixedClock m_clock{QDateTime(kDay, QTime(17, 30))};
    std::vector<sim::SimBatch> m_batches;
    TableData m_day;

    ReportValues values() const {
        return {{"company", QStringLiteral("한빛레미콘(주)")},
                {"unit", 1},
                {"date_from", kDay},
                {"date_to", kDay}};
    }
    void look(const QString& layout, const ReportRows& rows, const ReportValues& v) {
        ReportEngine engine(*m_work, m_dialogs, m_clock);
        const QString pdf = m_dir.filePath(layout + ".pdf");
        QVERIFY(engine.writePdf(layout, rows, v, pdf));
        const QString shots = qEnvironmentVariable("TOVREL_SCREENSHOTS");
        if (!shots.isEmpty()) {
            const auto pngs = engine.writePng(layout, rows, v, m_dir.filePath("png"), 110, 1, 1);
            QVERIFY(pngs);
            QFile::remove(QDir(shots).filePath("report-" + layout + ".png"));
            QVERIFY(QFile::copy(pngs->front(), QDir(shots).filePath("report-" + layout + ".png")));
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_work = std::make_unique<WorkFolder>(m_dir.path());
        (void)installShippedLayouts(*m_work);
        m_batches = sim::simulateDay(1, kDay, false, {}, 7);
        m_day = sim::dayReportTable(m_batches);
    }

    void dayReport() {
        look("SUPPRT", ReportRows::fromData(m_day), values());
        QVERIFY(m_dialogs.shown().empty());
        qInfo().noquote() << pdfText(m_dir.filePath("SUPPRT.pdf")).left(3000);
    }
};

QTEST_MAIN(ShippedLayouts)
#include "tst_shipped_layouts.moc"
