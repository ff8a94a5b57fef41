/*
 * Runs the program's panel commands on a demo plant folder and checks their exit codes, printed
 * lines and PDF. The folder is built once, before the tests, and they share it through m_work.
 * Each call goes through runTovrel, whose Run result carries the exit code, the output lines and
 * the error text. The failure test also sets up a second, nearly empty folder of its own.
 */
#include "panel/panel_pages.h"
#include "sim/demo_folder.h"
#include "support/demo_options.h"
#include "support/tovrel_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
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
        // At least one load must follow the header: the two checks below read index 1, and the
        // errors count is then compared with a number above 0.
        QVERIFY(page.lines().size() > 1);
        QVERIFY(page.lines()[1].startsWith(QStringLiteral("2024.03.05,")));
        QVERIFY(!page.lines()[1].contains(QStringLiteral(", ")));

        const Run counts = runTovrel(m_work, {"panel", "counts", "--date", "2024.03.05"});
        QCOMPARE(counts.exitCode, 0);
        QCOMPARE(counts.lines().size(), 3);
        QVERIFY(counts.lines()[0].startsWith(QStringLiteral("total_m3 ")));
        QVERIFY(counts.lines()[1].startsWith(QStringLiteral("batches ")));
        // The header is one of the page's lines, so a page of five lines has to match "errors 4".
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
        // The final "-" sends the text to standard output, where readAllStandardOutput picks it
        // up.
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString body = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(body.contains(QStringLiteral("2024.03.05")), qPrintable(body));

        const QString screenshots = qEnvironmentVariable("TOVREL_SCREENSHOTS");
        // The picture of the first page is made only when the variable names a folder, so gs is
        // not needed otherwise.
        if (!screenshots.isEmpty()) {
            QProcess gs;
            gs.start("gs", {"-q", "-sDEVICE=png16m", "-r80", "-dFirstPage=1", "-dLastPage=1", "-o",
                            QDir(screenshots).filePath("panel-error-rate.png"), pdf});
            QVERIFY(gs.waitForFinished(60000));
            QCOMPARE(gs.exitCode(), 0);
        }
    }

    // Wrong arguments and a day the database cannot give.
    void failures() {
        // Exit code 2 marks a call that is wrong as written: page 3, no --date, errors without
        // --pdf.
        QCOMPARE(runTovrel(m_work, {"panel", "page", "3", "--date", "2024.03.05"}).exitCode, 2);
        QCOMPARE(runTovrel(m_work, {"panel", "counts"}).exitCode, 2);
        QCOMPARE(runTovrel(m_work, {"panel", "errors", "--date", "2024.03.05"}).exitCode, 2);
        QTemporaryDir broken;
        const QString work = broken.filePath("plant");
        QVERIFY(QDir().mkpath(work));
        // Only the settings file goes into the new folder, so the arguments are valid and the run
        // fails later, at the database, with exit code 1.
        QVERIFY(QFile::copy(QDir(m_work).filePath("tovrel.ini"), QDir(work).filePath("tovrel.ini")));
        const Run run = runTovrel(work, {"panel", "counts", "--date", "2024.03.05"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("서버연결실패(1) 작업중지")), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(PanelCommandsTest)
#include "tst_panel_commands.moc"
