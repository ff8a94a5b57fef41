/*
 * Loads pages of a tovrel server in headless Chromium and checks them, once their script has run,
 * against what the command line prints for the same plant folder. initTestCase makes one demo
 * folder and starts one server on it for the cases to share, while the login case builds its own
 * pair. Browser turns a URL into the page's DOM as text, and textOf and tableOf cut values out of
 * that text with regular expressions, so the checks depend on how the markup is written: id first
 * in a table tag, plain text inside the cells.
 */
#include "sim/demo_folder.h"
#include "support/demo_options.h"
#include "support/serve_process.h"
#include "support/tovrel_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace tovrel;
using test::Run;
using test::runTovrel;
using test::ServeProcess;

namespace {

const QString kChromium = QStringLiteral("/usr/bin/chromium");

// Debian's Chromium, headless, on a profile of its own; as root it runs only without its sandbox.
QStringList chromiumArguments(const QString& profile) {
    QStringList arguments{"--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                          "--disable-component-update", "--disable-sync", "--hide-scrollbars",
                          "--ignore-certificate-errors", "--user-data-dir=" + profile,
                          // The pages' script reads the API before the page counts as loaded.
                          "--virtual-time-budget=8000"};
    if (geteuid() == 0) arguments << "--no-sandbox";
    return arguments;
}

struct Browser {
    // Both calls run on this one profile, one after the other: each waits for its Chromium before
    // it returns, and the folder goes with the Browser.
    QTemporaryDir profile;

    // The page's DOM after its script ran.
    QString dom(const QString& url) {
        QProcess chromium;
        chromium.start(kChromium, chromiumArguments(profile.path()) << "--dump-dom" << url);
        // After 90 seconds Chromium is killed and what it had printed is returned, so a hang shows
        // up as an empty or cut DOM in the caller's checks.
        if (!chromium.waitForFinished(90000)) chromium.kill();
        return QString::fromUtf8(chromium.readAllStandardOutput());
    }
    // A picture of the page at `width` × `height`; false when none was written.
    bool screenshot(const QString& url, const QString& file, int width, int height) {
        QProcess chromium;
        chromium.start(kChromium, chromiumArguments(profile.path())
                                      << QStringLiteral("--window-size=%1,%2").arg(width).arg(height)
                                      << "--screenshot=" + file << url);
        if (!chromium.waitForFinished(90000)) chromium.kill();
        return QFile::exists(file);
    }
};

// The text of the element with `id`.
QString textOf(const QString& dom, const QString& id) {
    // Captures what stands between the end of the tag and the next one: an element holding 12
    // gives "12", one that opens with a nested element gives an empty string, and so does an id
    // that is not on the page.
    const QRegularExpression element(QStringLiteral("id=\"%1\"[^>]*>([^<]*)<").arg(id));
    return element.match(dom).captured(1);
}

struct ShownTable {
    QStringList lines;            // the cells of each row joined by commas, captions first
    // Shorter than lines, since a row of captions only gets no entry here.
    std::vector<int> markedCells; // per body row, the cells marked out
};

ShownTable tableOf(const QString& dom, const QString& id) {
    ShownTable table;
    const QRegularExpression whole(QStringLiteral("<table id=\"%1\"[^>]*>(.*?)</table>").arg(id),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QString body = whole.match(dom).captured(1);
    static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    // Group 1 is the cell's attributes and group 2 its text; a cell with an element nested in it
    // does not match and would be missing from its row.
    static const QRegularExpression cell(QStringLiteral("<t[dh]([^>]*)>([^<]*)</t[dh]>"));
    for (auto rows = row.globalMatch(body); rows.hasNext();) {
        const QString cells = rows.next().captured(1);
        QStringList texts;
        int marked = 0;
        for (auto each = cell.globalMatch(cells); each.hasNext();) {
            const QRegularExpressionMatch match = each.next();
            texts.append(match.captured(2).trimmed());
            // The attribute must read exactly class="out"; a second class beside it would keep the
            // cell from being counted.
            if (match.captured(1).contains(u"class=\"out\"")) ++marked;
        }
        table.lines.append(texts.join(u','));
        if (cells.contains(u"<td")) table.markedCells.push_back(marked);
    }
    return table;
}

} // namespace

class WebBrowserTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;
    // Held by pointer because it can start only once the demo folder exists.
    std::unique_ptr<ServeProcess> m_server;
    Browser m_browser;
    const QString m_day = QStringLiteral("2024.03.05");

private slots:
    void initTestCase() {
        // A skip here skips the cases of the whole class, and m_server stays null.
        if (!QFile::exists(kChromium)) QSKIP("Debian's chromium is not installed");
        m_work = m_dir.filePath("plant");
        sim::makeDemoFolder(test::demoOptions(m_work, QDate(2024, 3, 6), 2));
        m_server = std::make_unique<ServeProcess>(m_work, QStringList{});
        QVERIFY2(m_server->started(), qPrintable(m_server->output()));
    }
    void cleanupTestCase() { m_server.reset(); }

    // The day page in a browser shows the day's total and the loads out of tolerance as the
    // panel commands print them, with their out cells marked.
    void dayPage_data() {
        QTest::addColumn<QString>("unit");
        QTest::newRow("unit 1") << "1";
        QTest::newRow("unit 2") << "2";
    }
    void dayPage() {
        QFETCH(QString, unit);
        const QString dom =
            m_browser.dom(m_server->baseUrl() + QStringLiteral("/day?date=%1&unit=%2").arg(m_day, unit));
        // Checked first so that an error page is shown by its first 400 characters instead of as a
        // mismatch in the figures below.
        QVERIFY2(dom.contains(u"<table id=\"outside\""), qPrintable(dom.left(400)));

        const Run counts = runTovrel(m_work, {"panel", "counts", "--date", m_day, "--unit", unit});
        QCOMPARE(counts.exitCode, 0);
        // The command prints a name and a value on a line, the page only the value, so the name is
        // put in front; value() gives an empty string for a missing line, which fails the
        // comparison.
        QCOMPARE(QStringLiteral("total_m3 ") + textOf(dom, "total_m3"), counts.lines().value(0));
        QCOMPARE(QStringLiteral("batches ") + textOf(dom, "batches"), counts.lines().value(1));
        QCOMPARE(QStringLiteral("errors ") + textOf(dom, "errors"), counts.lines().value(2));

        const Run page2 =
            runTovrel(m_work, {"panel", "page", "2", "--date", m_day, "--unit", unit, "--format", "csv"});
        QCOMPARE(page2.exitCode, 0);
        const ShownTable shown = tableOf(dom, "outside");
        QCOMPARE(shown.lines, page2.lines());
        // Without this the loop below would pass on a table with no body rows.
        QVERIFY(!shown.markedCells.empty());
        for (int marked : shown.markedCells)
            QVERIFY(marked > 0);
        // The DOM dump writes the ampersand in an attribute as an entity.
        QVERIFY(dom.contains(QStringLiteral("chart/errors.svg?date=%1&amp;unit=%2").arg(m_day, unit)));
    }

    // The QC page lists the trucks `qc query` lists.
    void qcPage() {
        const QString dom = m_browser.dom(m_server->baseUrl() + "/qc?date=" + m_day);
        const Run query = runTovrel(m_work, {"qc", "query", "--date", m_day});
        QCOMPARE(query.exitCode, 0);
        const ShownTable trucks = tableOf(dom, "trucks");
        // Both lists start with the captions, so more than 2 lines means at least two trucks, and
        // a query of 41 lines must show a count of 40.
        QVERIFY(trucks.lines.size() > 2);
        QCOMPARE(trucks.lines.size(), query.lines().size());
        QCOMPARE(textOf(dom, "trucks_count").toInt(), query.lines().size() - 1);
    }

    // Without a pipeline state file the page says so.
    void pipelinePage() {
        const QString dom = m_browser.dom(m_server->baseUrl() + "/pipeline");
        QVERIFY(dom.contains(QString::fromUtf8("상태 파일이 없습니다")));
    }

    // The pictures for the docs, at phone width and on a 1920 px screen.
    void screenshots() {
        const QString folder = qEnvironmentVariable("TOVREL_SCREENSHOTS");
        if (folder.isEmpty()) QSKIP("TOVREL_SCREENSHOTS names no folder");
        QDir().mkpath(folder);
        const QString day = "?date=" + m_day + "&unit=1";
        struct Shot {
            const char* file;
            QString path;
            int width, height;
        };
        for (const Shot& shot : {Shot{"web-day-phone.png", "/day" + day, 390, 1500},
                                 Shot{"web-day-1920.png", "/day" + day, 1920, 1080},
                                 Shot{"web-qc-phone.png", "/qc" + day, 390, 1200},
                                 Shot{"web-qc-1920.png", "/qc" + day, 1920, 1080},
                                 Shot{"web-pipeline-phone.png", "/pipeline", 390, 700}})
            QVERIFY(m_browser.screenshot(m_server->baseUrl() + shot.path, folder + "/" + shot.file,
                                         shot.width, shot.height));
    }

    // On a server with accounts a page without a session is the login page.
    void loginFirstWithAccounts() {
        // A folder of its own, as the TLS settings and the user added below change the folder, and
        // the other cases read their pages without a login.
        QTemporaryDir dir;
        const QString work = dir.filePath("plant");
        sim::makeDemoFolder(test::demoOptions(work, QDate(2024, 3, 6), 1));
        if (!test::addTlsSettings(work)) QSKIP("openssl could not make a certificate");
        QProcess add;
        add.start(QStringLiteral(TOVREL_BINARY), {"--workdir", work, "serve", "user", "add", "kim"});
        // The password goes in on standard input; closing the channel ends that input, so the
        // command does not wait for more.
        add.write("a long enough secret\n");
        add.closeWriteChannel();
        QVERIFY(add.waitForFinished(30000));
        QCOMPARE(add.exitCode(), 0);

        ServeProcess server(work);
        QVERIFY2(server.started(), qPrintable(server.output()));
        const QString dom = m_browser.dom(server.baseUrl() + "/day?date=2024.03.06");
        QVERIFY2(dom.contains(u"name=\"password\""), qPrintable(dom.left(400)));
        QVERIFY(!dom.contains(u"id=\"total_m3\""));
        if (const QString folder = qEnvironmentVariable("TOVREL_SCREENSHOTS"); !folder.isEmpty())
            QVERIFY(
                m_browser.screenshot(server.baseUrl() + "/day", folder + "/web-login-phone.png", 390, 600));
    }
};

// The browser is a process of its own, so the test itself needs no GUI application.
QTEST_GUILESS_MAIN(WebBrowserTest)
#include "tst_web_browser.moc"
