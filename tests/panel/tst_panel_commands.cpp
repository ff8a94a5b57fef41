/*
 * Runs the tovrel program as a separate process against a generated plant folder and checks its
 * panel commands from the outside: exit code, printed lines, error text and the PDFs it writes.
 * The folder is built once before the tests, and the tests then work from it. Expected values come
 * from another source where possible: the counts are checked against the page, and the customer
 * report against a direct query of the QC database. PDFs are turned into text before they are
 * checked.
 */
#include "panel/panel_pages.h"
#include "sim/demo_folder.h"
#include "support/demo_options.h"
#include "support/pdf_text.h"
#include "support/tovrel_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;

namespace {

using test::Run;
using test::runTovrel;

} // namespace

class PanelCommandsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Set in initTestCase, which Qt Test runs before the other slots. It lies inside m_dir, so the
    // plant folder and the PDFs written beside it go when the test object is destroyed.
    QString m_work;

private slots:
    void initTestCase() {
        m_work = m_dir.filePath("plant");
        sim::makeDemoFolder(test::demoOptions(m_work, QDate(2024, 3, 6), 2));
    }

    // Page 2 as CSV: the grid's headers, then one trimmed line per load outside the bands;
    // the counts agree with it.
    void page2AndCounts() {
        const Run page = runTovrel(m_work, {"panel", "page", "2", "--date", "2024.03.05", "--format", "csv"});
        QCOMPARE(page.exitCode, 0);
        QCOMPARE(page.lines().value(0), panel::page2Headers().join(u','));
        // A failed QVERIFY returns from the slot, so this also guards the lines()[1] reads below.
        QVERIFY(page.lines().size() > 1);
        QVERIFY(page.lines()[1].startsWith(QStringLiteral("2024.03.05,")));
        QVERIFY(!page.lines()[1].contains(QStringLiteral(", ")));

        const Run counts = runTovrel(m_work, {"panel", "counts", "--date", "2024.03.05"});
        QCOMPARE(counts.exitCode, 0);
        QCOMPARE(counts.lines().size(), 3);
        QVERIFY(counts.lines()[0].startsWith(QStringLiteral("total_m3 ")));
        QVERIFY(counts.lines()[1].startsWith(QStringLiteral("batches ")));
        // The page has one header line and one line per load outside the bands, so 5 lines must
        // give "errors 4".
        QCOMPARE(counts.lines()[2], QStringLiteral("errors %1").arg(page.lines().size() - 1));

        const Run page1 = runTovrel(m_work, {"panel", "page", "1", "--date", "2024.03.05", "--unit", "2"});
        QCOMPARE(page1.exitCode, 0);
        QVERIFY(page1.lines().value(0).startsWith(QStringLiteral("DATE  ")));
        QVERIFY(page1.lines().size() > 20);
    }

    // The error-rate report as a PDF whose text holds the day's figures.
    void errorRatePdf() {
        const QString pdf = m_dir.filePath("ocha.pdf");
        const Run run = runTovrel(m_work, {"panel", "errors", "--date", "2024.03.05", "--pdf", pdf});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(QFile::exists(pdf));
        QProcess text;
        // The final "-" sends the text to standard output. If pdftotext cannot be started,
        // waitForFinished returns false and the test fails there.
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString body = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(body.contains(QStringLiteral("2024.03.05")), qPrintable(body));

        // Optional: with the variable set, page 1 is also rendered to a PNG in that folder, which
        // must already exist because nothing here creates it.
        const QString screenshots = qEnvironmentVariable("TOVREL_SCREENSHOTS");
        if (!screenshots.isEmpty()) {
            QProcess gs;
            gs.start("gs", {"-q", "-sDEVICE=png16m", "-r80", "-dFirstPage=1", "-dLastPage=1", "-o",
                            QDir(screenshots).filePath("panel-error-rate.png"), pdf});
            QVERIFY(gs.waitForFinished(60000));
            QCOMPARE(gs.exitCode(), 0);
        }
    }

    // The per-customer report of both units from the QC records (kind B): the import keeps
    // the set and the weighed record of every batch, the report pairs them, labelled, and
    // counts and sums the weighed ones alone.
    void customerReportOfBothUnitsKindB() {
        int weighed = 0;
        double m3 = 0;
        QString site;
        int mix = 0;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "demo-qc");
            db.setDatabaseName(QDir(m_work).filePath("data/qc.sqlite"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            // The customer and mix the day delivered most often, with the weighed records' figures.
            QVERIFY(q.exec("SELECT hcode, sno, count(*), sum(m3) FROM ds1000000 WHERE date = '2024-03-05' "
                           "AND gubun = 1 GROUP BY hcode, sno ORDER BY count(*) DESC, hcode LIMIT 1"));
            QVERIFY(q.next());
            site = q.value(0).toString();
            mix = q.value(1).toInt();
            weighed = q.value(2).toInt();
            m3 = q.value(3).toDouble();
        }
        // The block above ends first so that db and q are gone: Qt requires that no database
        // object or query still uses a connection when it is removed.
        QSqlDatabase::removeDatabase("demo-qc");
        // With one batch, the sum would equal a single record and prove nothing about adding up.
        QVERIFY(weighed > 1);

        const QString pdf = m_dir.filePath("customer-b.pdf");
        const Run run =
            runTovrel(m_work, {"panel", "customer", "--both", "--kind", "B", "--date", "2024.03.05",
                               "--customer", site, "--mix", QString::number(mix), "--pdf", pdf});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // Two records per batch go to the report, the set one first.
        QVERIFY2(run.out.trimmed().endsWith(QStringLiteral(" %1").arg(2 * weighed)), qPrintable(run.out));
        const QString text = test::pdfText(pdf);
        // For 3 weighed batches of 1.5 m³ each this is "출하 3배치 · 4.50 m³"; counting the set
        // records as well would give 6.
        const QString figures = QStringLiteral("출하 %1배치 · %2 m³").arg(weighed).arg(m3, 0, 'f', 2);
        QVERIFY2(text.contains(figures), qPrintable(figures + "\n" + text.left(600)));
        QVERIFY(text.contains(QStringLiteral("합계 %1").arg(m3, 0, 'f', 2)));
        // The time after the label, as in "설정 08:01", keeps other uses of the word from being
        // counted as rows.
        const QRegularExpression setRow(QStringLiteral("설정 \\d\\d:\\d\\d")),
            weighedRow(QStringLiteral("계량 \\d\\d:\\d\\d"));
        QCOMPARE(text.count(setRow), weighed);
        QCOMPARE(text.count(weighedRow), weighed);
        QVERIFY(text.indexOf(setRow) < text.indexOf(weighedRow));
    }

    // Wrong arguments and a day the database cannot give.
    void failures() {
        // Exit code 2 stands for wrong arguments: an unknown page, a missing date, and an error
        // report without its --pdf.
        QCOMPARE(runTovrel(m_work, {"panel", "page", "3", "--date", "2024.03.05"}).exitCode, 2);
        QCOMPARE(runTovrel(m_work, {"panel", "counts"}).exitCode, 2);
        QCOMPARE(runTovrel(m_work, {"panel", "errors", "--date", "2024.03.05"}).exitCode, 2);
        QTemporaryDir broken;
        const QString work = broken.filePath("plant");
        QVERIFY(QDir().mkpath(work));
        // Only the settings are copied, so the arguments are valid but the folder has no data, and
        // the run ends with 1 instead of 2.
        QVERIFY(QFile::copy(QDir(m_work).filePath("tovrel.ini"), QDir(work).filePath("tovrel.ini")));
        const Run run = runTovrel(work, {"panel", "counts", "--date", "2024.03.05"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("서버연결실패(1) 작업중지")), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(PanelCommandsTest)
#include "tst_panel_commands.moc"
