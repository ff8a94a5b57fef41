#include "cli/headless_panel.h"
#include "panel/collectors.h"
#include "panel/print_jobs.h"
#include "platform/localtable/table.h"
#include "platform/localtable/table_error.h"
#include "platform/localtable/table_file_name.h"
#include "shell/run_opening.h"
#include "support/demo_options.h"
#include "support/scripted_dialogs.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using namespace tovrel::panel;

namespace {

const QDate kToday(2024, 3, 6);

// Whether another opening could take the table for itself now (a print or a tool of the
// next run would): one try, no wait.
bool freeForExclusiveUse(const QString& work, const QString& table) {
    try {
        localtable::Table opening(
            localtable::tableFilePath(WorkFolder(work).path(table)),
            {.mode = localtable::OpenMode::Exclusive, .retry = {1, std::chrono::milliseconds(0)}});
        return true;
    } catch (const localtable::TableError&) {
        return false;
    }
}

} // namespace

class TestPrintJobs : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;
    test::ScriptedDialogs m_dialogs;
    FixedClock m_clock{QDateTime(kToday, QTime(17, 0))};

private slots:
    void initTestCase() {
        m_work = m_dir.filePath("plant");
        sim::makeDemoFolder(test::demoOptions(m_work, kToday, 2));
    }

    // A session made without the run's tables (the command line) keeps the working tables
    // itself: s_chul stays held for the next print while the session lives and is let go
    // with it, not at the end of the process.
    void sessionTablesCloseWithTheSession() {
        {
            HeadlessPanel panel(m_work, openSettings(m_work), m_dialogs, m_clock);
            const PrintJob job = dayPrintJob(panel.session(), kToday);
            QVERIFY(job.rows.count() > 0);
            QCOMPARE(job.values.value("date_from"), QVariant(kToday));
            QCOMPARE(job.values.value("date_to"), QVariant(kToday));
            QVERIFY(panel.session().workingTables().slotOf(kDayAlias) != 0);
            QVERIFY(!freeForExclusiveUse(m_work, kDayTable));
        }
        QVERIFY(freeForExclusiveUse(m_work, kDayTable));
    }

    // The period's totals are taken into the job and their table let go at once.
    void rawMaterialJobLetsItsTableGo() {
        HeadlessPanel panel(m_work, openSettings(m_work), m_dialogs, m_clock);
        const std::optional<PrintJob> job = rawMaterialPrintJob(panel.session(), kToday.addDays(-1), kToday);
        QVERIFY(job);
        QCOMPARE(job->layout, QStringLiteral("SUPPRT1"));
        QVERIFY(job->rows.count() > 0);
        QCOMPARE(job->values.value("date_from"), QVariant(kToday.addDays(-1)));
        QCOMPARE(panel.session().workingTables().slotOf(kPeriodAlias), 0);
        QVERIFY(freeForExclusiveUse(m_work, kPeriodTable));
    }

    // The per-customer print of the current unit prints that unit alone (hogi_prt 0) from
    // the day's weighed batches, which the form finds under s_chul2.
    void perCustomerPrintsTheCurrentUnit() {
        HeadlessPanel panel(m_work, openSettings(m_work), m_dialogs, m_clock);
        panel.state().hogi_prt = 1;
        gatherPerCustomer(panel.session(), kToday);
        QCOMPARE(panel.state().hogi_prt, 0);
        const int slot = panel.session().workingTables().slotOf(kCustomerAlias);
        QVERIFY(slot != 0);
        QVERIFY(panel.session().workingTables().at(slot).recordCount() > 0);
    }
};

QTEST_GUILESS_MAIN(TestPrintJobs)
#include "tst_print_jobs.moc"
