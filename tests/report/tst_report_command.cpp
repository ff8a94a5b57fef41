// The report command on a demo folder, and the shipped layouts as the demo and db init --plant
// install them: missing ones added, a plant's own never replaced.
#include "platform/localtable/table.h"
#include "sim/production.h"
#include "sim/report_tables.h"
#include "support/pdf_text.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Runs the built program as a separate process and returns its exit code with both output streams.
// The offscreen platform lets it render pages on a machine without a display.
Run runTovrel(const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TOVREL_BINARY), args);
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A file that cannot be opened gives the same empty result as an empty file, so callers that need
// the file check for it separately.
QByteArray readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The slots share one work folder and run in the order declared, after initTestCase(). The layout
// test edits SUPPRT.xml and removes OCHAPRT.xml; later tests use both, so they rely on init having
// restored the second one.
class ReportCommand : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_work;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_work = m_dir.filePath("demo");
        const Run demo = runTovrel({"demo", "--workdir", m_work, "--days", "1"});
        QVERIFY2(demo.code == 0, qPrintable(demo.err));
        // The table goes into the work folder, and the tests below name it without a path. Its
        // simulated day uses fixed arguments.
        tovrel::localtable::writeTable(
            QDir(m_work).filePath("octempSv.dbf"),
            tovrel::sim::dayReportTable(tovrel::sim::simulateDay(1, QDate(2024, 3, 5), false, {}, 7)));
    }

    void demoAndPlantInitInstallLayouts() {
        const QDir print(QDir(m_work).filePath("super1/print"));
        for (const char* name : {"SUPPRT", "ASUPPRT", "SUPPRT1", "OCHAPRT", "ASUPPRT2", "SUPPRT2"})
            QVERIFY2(print.exists(QString::fromLatin1(name) + ".xml"), name);
        // The plant edits one layout and loses another: init brings back the lost one only.
        QFile edited(print.filePath("SUPPRT.xml"));
        // Appending keeps the shipped layout intact, and XML allows a comment after the root
        // element, so the later report test can still use the file.
        QVERIFY(edited.open(QIODevice::Append));
        edited.write("<!-- the plant's own change -->\n");
        // Closing flushes the buffered text; without it the read below could miss the added line.
        edited.close();
        const QByteArray own = readAll(print.filePath("SUPPRT.xml"));
        QVERIFY(QFile::remove(print.filePath("OCHAPRT.xml")));
        const Run init = runTovrel({"--workdir", m_work, "db", "init", "--plant"});
        QVERIFY2(init.code == 0, qPrintable(init.err));
        // A count of 1 shows that the missing layout alone was installed and the edited one was
        // not counted as missing.
        QVERIFY2(init.out.contains("report layouts installed: 1"), qPrintable(init.out));
        QCOMPARE(readAll(print.filePath("SUPPRT.xml")), own);
        QVERIFY(print.exists("OCHAPRT.xml"));
    }

    void reportWritesThePagesAskedFor() {
        const QString pdf = m_dir.filePath("day.pdf");
        const QString png = m_dir.filePath("png");
        const Run run = runTovrel({"--workdir", m_work, "report", "supprt", "--table", "octempSv.dbf",
                                   "--pdf", pdf, "--png", png, "--pages", "2-3"});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // Standard output holds the report's full page count, not the number of pages written.
        // Text that is not a number converts to 0 and fails the next check.
        const int pages = run.out.trimmed().toInt();
        QVERIFY2(pages >= 3, qPrintable(run.out));
        QCOMPARE(tovrel::test::pdfPageCount(pdf), 2);
        // The images keep the report's page numbers, starting at 2 here, and the layout's own
        // capitals although the command said supprt.
        QCOMPARE(QDir(png).entryList({"*.png"}, QDir::Files, QDir::Name),
                 (QStringList{"SUPPRT-2.png", "SUPPRT-3.png"}));
        // Without outputs it only counts.
        const Run count = runTovrel({"--workdir", m_work, "report", "SUPPRT", "--table", "octempSv"});
        // This run names the table without its extension and must still find the same rows, hence
        // the same page count.
        QCOMPARE(count.code, 0);
        QCOMPARE(count.out.trimmed().toInt(), pages);
    }

    // Exit code 1 goes with a layout or table that cannot be used, 2 with wrong arguments.
    void failuresAreClear_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown layout")
            << QStringList{"report", "NOSUCH", "--table", "octempSv.dbf"} << 1 << "no layout NOSUCH";
        QTest::newRow("unknown table") << QStringList{"report", "SUPPRT", "--table", "nosuch.dbf"} << 1
                                       << "the table nosuch.dbf cannot be opened";
        // The message names the layout file, the line of the tag and the missing column. The 32
        // follows the shipped OCHAPRT.xml, so adding lines above that tag changes the expected
        // text.
        QTest::newRow("layout for other rows") << QStringList{"report", "OCHAPRT", "--table", "octempSv.dbf"}
                                               << 1 << "OCHAPRT.xml 32행 <mark>: 표에 g1_chk 열이 없습니다";
        QTest::newRow("no table") << QStringList{"report", "SUPPRT"} << 2 << "report needs --table FILE";
        QTest::newRow("bad pages") << QStringList{"report",       "SUPPRT",  "--table",
                                                  "octempSv.dbf", "--pages", "3-1"}
                                   << 2 << "--pages needs a range";
    }
    void failuresAreClear() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const Run run = runTovrel(QStringList{"--workdir", m_work} + args);
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }
};

// No GUI application is needed here, since the pages are rendered in the child process.
QTEST_GUILESS_MAIN(ReportCommand)
#include "tst_report_command.moc"
