/*
 * Runs the program's web server as a separate process and checks its answers over real sockets,
 * largely against what the command-line program prints for the same plant folder. Most tests share
 * one two-day demo plant and one server, both made in initTestCase; the accounts test makes its
 * own folder and a TLS server. Small helpers turn the API's JSON grids and the commands' output
 * into string lists, so that both sides can be compared directly. One test stores an extra batch
 * in the shared database, on the second day.
 */
#include "sim/demo_folder.h"
#include "support/demo_options.h"
#include "support/serve_process.h"
#include "support/tovrel_process.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace tovrel;
using test::get;
using test::HttpAnswer;
using test::Run;
using test::runTovrel;
using test::ServeProcess;

namespace {

QJsonObject jsonOf(const HttpAnswer& answer) {
    // A body that is not a JSON object yields an empty object, so later lookups give empty strings
    // and zeros, and the caller's comparison fails rather than the parsing.
    return QJsonDocument::fromJson(answer.body).object();
}

// A grid of the API as the CSV lines a command prints: captions, then each row's cells.
QStringList csvOfGrid(const QJsonObject& grid) {
    // Cells are trimmed and joined without quoting, so the result equals a command's CSV only
    // while no cell holds a comma or a quote. A cell that is not a JSON string comes out empty.
    const auto line = [](const QJsonArray& cells) {
        QStringList texts;
        for (const QJsonValue& cell : cells)
            texts.append(cell.toString().trimmed());
        return texts.join(u',');
    };
    QStringList lines{line(grid["columns"].toArray())};
    for (const QJsonValue& row : grid["rows"].toArray())
        lines.append(line(row.toObject()["cells"].toArray()));
    return lines;
}

// The words of a table's lines, blanks of any width between them.
QStringList wordsOf(const QStringList& lines) {
    // Line breaks and column widths drop out of the comparison: the lines "a   b" and " c" give a,
    // b, c. Only the words and their order remain.
    QStringList words;
    for (const QString& line : lines)
        words += line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return words;
}

// Runs `tovrel serve user ARGS` with `input` on its standard input.
Run userCommand(const QString& workdir, const QStringList& args, const QByteArray& input = {}) {
    QProcess process;
    process.start(QStringLiteral(TOVREL_BINARY), QStringList{"--workdir", workdir, "serve", "user"} + args);
    process.write(input);
    // Closing the channel gives the command an end of input, so one that reads its standard input
    // does not wait for more.
    process.closeWriteChannel();
    Run run;
    // A command still running after 60 s leaves the Run as constructed, with neither output nor
    // exit code filled in.
    if (!process.waitForFinished(60000)) return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

class ServeTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Set in initTestCase, as it is a path inside m_dir. The server process works in this folder,
    // so it has to end before m_dir removes it.
    QString m_work;
    std::unique_ptr<ServeProcess> m_server;

    // A day of the demo with loads out of tolerance, and one without.
    const QString m_day = QStringLiteral("2024.03.05");
    // The second demo day. newBatchShowsSoon adds a batch to it, so no test should expect a fixed
    // number of batches here.
    const QString m_otherDay = QStringLiteral("2024.03.06");

private slots:
    // Makes the days 2024.03.05 and 2024.03.06, then starts the server on them. If a check fails
    // here, Qt Test runs none of the tests, so they can use m_server without looking at it first.
    void initTestCase() {
        m_work = m_dir.filePath("plant");
        sim::makeDemoFolder(test::demoOptions(m_work, QDate(2024, 3, 6), 2));
        m_server = std::make_unique<ServeProcess>(m_work, QStringList{});
        QVERIFY2(m_server->started(), qPrintable(m_server->output()));
    }
    // Ends the server while its folder still exists; m_dir is removed only when the test object is
    // destroyed.
    void cleanupTestCase() { m_server.reset(); }

    // The day's figures and out-of-tolerance loads of the API are those the panel commands print.
    void dayEqualsPanelCommands_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("unit");
        QTest::newRow("unit 1") << m_day << "1";
        QTest::newRow("unit 2") << m_day << "2";
        QTest::newRow("other day") << m_otherDay << "1";
        // A date outside the two demo days: the API and the commands must agree on an empty day as
        // well.
        QTest::newRow("no production") << "2023.01.02"
                                       << "1";
    }
    // The server and each command are separate processes reading the same folder, so agreement
    // here means both derive the same figures from the stored data. The three counts are compared
    // as whole lines, which also fixes their order and spelling.
    void dayEqualsPanelCommands() {
        QFETCH(QString, date);
        QFETCH(QString, unit);
        const HttpAnswer answer =
            get(m_server->port(), QStringLiteral("/api/day?date=%1&unit=%2").arg(date, unit).toUtf8());
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.header("Content-Type").startsWith("application/json"));
        const QJsonObject day = jsonOf(answer);

        const Run counts = runTovrel(m_work, {"panel", "counts", "--date", date, "--unit", unit});
        QCOMPARE(counts.exitCode, 0);
        QCOMPARE(counts.lines(), QStringList({"total_m3 " + day["total_m3"].toString(),
                                              QStringLiteral("batches %1").arg(day["batches"].toInt()),
                                              QStringLiteral("errors %1").arg(day["errors"].toInt())}));
        const Run page2 =
            runTovrel(m_work, {"panel", "page", "2", "--date", date, "--unit", unit, "--format", "csv"});
        QCOMPARE(page2.exitCode, 0);
        QCOMPARE(csvOfGrid(day["outside"].toObject()), page2.lines());
        // Every load on page 2 has at least one error marked outside its band.
        for (const QJsonValue& row : day["outside"].toObject()["rows"].toArray())
            QVERIFY(!row.toObject()["marked"].toArray().isEmpty());
    }

    // The readings leave the station's work tables alone: the server writes its own elsewhere,
    // so that it never holds a table the plant-room station is writing.
    void dayHasOutsideLoads() {
        // Lists each file with its modification time to the millisecond, sorted by name. A table
        // that is added, removed or rewritten between two calls makes the lists differ.
        const auto tables = [this] {
            QStringList seen;
            for (const QFileInfo& file : QDir(m_work + "/excel").entryInfoList(QDir::Files, QDir::Name))
                seen.append(file.fileName() + ' ' + file.lastModified().toString(Qt::ISODateWithMs));
            return seen;
        };
        // The requests for both reports and for the day must lie between this snapshot and the
        // second one, or their writes would go unnoticed.
        const QStringList before = tables();
        QCOMPARE(get(m_server->port(), ("/report/errors.pdf?date=" + m_day + "&unit=2").toUtf8()).status,
                 200);
        QCOMPARE(get(m_server->port(), ("/report/day.pdf?date=" + m_day + "&unit=1").toUtf8()).status, 200);
        const QJsonObject day = jsonOf(get(m_server->port(), ("/api/day?date=" + m_day).toUtf8()));
        QCOMPARE(tables(), before);
        QVERIFY(day["errors"].toInt() > 0);
        QVERIFY(day["batches"].toInt() > 0);
        QVERIFY(!day["error_points"].toArray().isEmpty());
    }

    // The trucks of the QC day are the rows `qc query` prints, word for word.
    void qcEqualsQcQuery() {
        const HttpAnswer answer = get(m_server->port(), ("/api/qc?date=" + m_day + "&unit=1").toUtf8());
        QCOMPARE(answer.status, 200);
        const QJsonObject trucks = jsonOf(answer)["trucks"].toObject();
        QVERIFY(trucks["rows"].toArray().size() > 3);
        const Run query = runTovrel(m_work, {"qc", "query", "--date", m_day, "--unit", "1"});
        QCOMPARE(query.exitCode, 0);
        // The command prints an aligned table, not CSV, so commas become blanks and both sides are
        // reduced to words. The cells 12, empty and "A B" give "12,,A B", then "12  A B", then the
        // words 12, A, B. An empty cell therefore vanishes, and a missing one is not noticed.
        QStringList apiLines;
        for (const QString& line : csvOfGrid(trucks))
            apiLines.append(line.split(u',').join(u' '));
        QCOMPARE(wordsOf(apiLines), wordsOf(query.lines()));
    }

    void pagesChartsAndReports_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("type");
        // The body must begin with these bytes: the file signature for PDF, the XML declaration
        // for SVG, the doctype for pages. This catches an error page sent under the right content
        // type.
        QTest::addColumn<QByteArray>("starts");
        QTest::newRow("day page") << QByteArray("/day") << QByteArray("text/html")
                                  << QByteArray("<!DOCTYPE html>");
        QTest::newRow("qc page") << QByteArray("/qc?date=2024.03.05&unit=2") << QByteArray("text/html")
                                 << QByteArray("<!DOCTYPE html>");
        QTest::newRow("pipeline page")
            << QByteArray("/pipeline") << QByteArray("text/html") << QByteArray("<!DOCTYPE html>");
        QTest::newRow("script") << QByteArray("/static/app.js") << QByteArray("text/javascript")
                                << QByteArray("//");
        QTest::newRow("errors chart") << QByteArray("/chart/errors.svg?date=2024.03.05&unit=1&v=3")
                                      << QByteArray("image/svg+xml") << QByteArray("<?xml");
        QTest::newRow("trucks chart") << QByteArray("/chart/trucks.svg?date=2024.03.05&unit=1")
                                      << QByteArray("image/svg+xml") << QByteArray("<?xml");
        QTest::newRow("day report") << QByteArray("/report/day.pdf?date=2024.03.05&unit=2")
                                    << QByteArray("application/pdf") << QByteArray("%PDF");
        QTest::newRow("error-rate report") << QByteArray("/report/errors.pdf?date=2024.03.05&unit=1")
                                           << QByteArray("application/pdf") << QByteArray("%PDF");
        // The prefix is the complete object, so this row also fixes the answer for a plant whose
        // pipeline state is not known.
        QTest::newRow("pipeline api") << QByteArray("/api/pipeline") << QByteArray("application/json")
                                      << QByteArray("{\"known\":false}");
    }
    void pagesChartsAndReports() {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, starts);
        const HttpAnswer answer = get(m_server->port(), target);
        QCOMPARE(answer.status, 200);
        // Only the start of the type is compared, so a parameter such as a charset may follow it.
        QVERIFY2(answer.header("Content-Type").startsWith(type), answer.header("Content-Type"));
        QVERIFY2(answer.body.startsWith(starts), answer.body.left(40));
        // Every kind of answer in the table has to carry these headers: the first two forbid
        // showing it in a frame, the third stops the browser from guessing another content type.
        QVERIFY(answer.header("Content-Security-Policy").contains("frame-ancestors 'none'"));
        QCOMPARE(answer.header("X-Frame-Options"), QByteArray("DENY"));
        QCOMPARE(answer.header("X-Content-Type-Options"), QByteArray("nosniff"));
    }

    // Each bad request gets a 4xx or a closed connection, and the server goes on answering.
    void badRequests_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status"); // 0: the connection is closed without an answer
        // Each extra header must bring its own line end, because the text that follows starts the
        // next header line. "Connection: close" asks the server to hang up after its answer.
        const auto asGet = [](const QByteArray& target, const QByteArray& headers = {}) {
            return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers +
                   "Connection: close\r\n\r\n";
        };
        // Well formed but not in the calendar: 2024 is a leap year, so February ends on the 29th.
        // A check of the pattern alone would let it through.
        QTest::newRow("bad date") << asGet("/api/day?date=2024.02.30") << 400;
        QTest::newRow("date words") << asGet("/api/day?date=yesterday") << 400;
        // The escapes decode to a quote and blanks, so the value reads 2024.03.05' OR 1=1--. It
        // must be refused as a date.
        QTest::newRow("sql in date") << asGet("/api/day?date=2024.03.05%27%20OR%201=1--") << 400;
        QTest::newRow("bad unit") << asGet("/api/day?date=2024.03.05&unit=3") << 400;
        QTest::newRow("unit twice") << asGet("/api/day?unit=1&unit=2") << 400;
        QTest::newRow("unknown value") << asGet("/api/day?date=2024.03.05&table=ds_data1") << 400;
        QTest::newRow("bad date on a page") << asGet("/day?date=2024.13.01") << 400;
        QTest::newRow("bad date of a report") << asGet("/report/errors.pdf?date=x") << 400;
        QTest::newRow("traversal") << asGet("/../../../etc/passwd") << 400;
        // %2e is a dot, so the path decodes to /static/../../tovrel.ini; in the next row %5c is a
        // backslash. Both forms must be refused after decoding, with 400 and not as a missing
        // file.
        QTest::newRow("escaped traversal") << asGet("/static/%2e%2e/%2e%2e/tovrel.ini") << 400;
        QTest::newRow("backslash traversal") << asGet("/static/..%5c..%5ctovrel.ini") << 400;
        QTest::newRow("a file of the folder") << asGet("/tovrel.ini") << 404;
        QTest::newRow("unknown page") << asGet("/admin") << 404;
        QTest::newRow("nul in path") << asGet("/day%00") << 400;
        QTest::newRow("not utf-8") << asGet("/api/day?date=%ff%fe") << 400;
        // Size decides between two outcomes: 20,000 characters still get a proper 414, while the
        // 200,000 of the next row may end in a closed connection. The long and huge header rows
        // pair up in the same way, with 431 for the smaller.
        QTest::newRow("long url") << asGet("/api/day?date=" + QByteArray(20000, '1')) << 414;
        QTest::newRow("huge url") << asGet("/" + QByteArray(200000, 'a')) << 0;
        QTest::newRow("long header") << asGet("/day", "X-Junk: " + QByteArray(10000, 'j') + "\r\n") << 431;
        QTest::newRow("huge header") << asGet("/day", "X-Junk: " + QByteArray(200000, 'j') + "\r\n") << 0;
        // Each header is 8 bytes, 160,000 in all, so here many small lines make the size instead
        // of one long one.
        QTest::newRow("many headers") << asGet("/day", QByteArray("X-A: b\r\n").repeated(20000)) << 0;
        // The length is given because the literal contains zero bytes, at the first of which a
        // plain C string would end. It is 11 bytes and the 4 of the blank line.
        QTest::newRow("garbage") << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15)
                                 << 0;
        QTest::newRow("nul bytes") << QByteArray(512, '\0') << 0;
        QTest::newRow("other method")
            << QByteArray("DELETE /api/day HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n") << 405;
        QTest::newRow("post to the api")
            << QByteArray("POST /api/day HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n"
                          "Connection: close\r\n\r\n")
            << 405;
        // Content-Length matches the body, so size is the only thing wrong. The 5,000-byte form in
        // the next row is small enough to be answered, with 413.
        QTest::newRow("huge body") << QByteArray(
                                          "POST /login HTTP/1.1\r\nHost: x\r\nContent-Type: "
                                          "application/x-www-form-urlencoded\r\nContent-Length: 100000\r\n"
                                          "Connection: close\r\n\r\n" +
                                          QByteArray(100000, 'a'))
                                   << 0;
        QTest::newRow("long form") << QByteArray(
                                          "POST /login HTTP/1.1\r\nHost: x\r\nContent-Type: "
                                          "application/x-www-form-urlencoded\r\nContent-Length: 5000\r\n"
                                          "Connection: close\r\n\r\n" +
                                          QByteArray(5000, 'a'))
                                   << 413;
    }
    void badRequests() {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        const HttpAnswer answer = test::exchange(m_server->port(), request);
        // Zero accepts two outcomes, a connection closed without an answer or any 4xx. A 2xx, a
        // redirect or a 5xx fails the row.
        if (status == 0)
            QVERIFY2(answer.status == 0 || (answer.status >= 400 && answer.status < 500),
                     qPrintable(QString::number(answer.status)));
        else
            QCOMPARE(answer.status, status);
        // A refused API request has to say why in its JSON "error" field; for pages and reports
        // only the status is checked.
        if (answer.status == 400 && request.contains("/api/"))
            QVERIFY(!jsonOf(answer)["error"].toString().isEmpty());
        QVERIFY(m_server->running());
        // Asked after each row, so a request that stops or blocks the server is caught at the row
        // that caused it.
        QCOMPARE(get(m_server->port(), "/api/day?date=2024.03.05").status, 200);
    }

    // A client that never finishes its request is cut off; meanwhile others are served.
    void slowClientIsCutOff() {
        QTcpSocket slow;
        slow.connectToHost(QStringLiteral("127.0.0.1"), m_server->port());
        QVERIFY(slow.waitForConnected(5000));
        // The blank line that ends the headers is never sent, so the server keeps waiting for the
        // rest of this request.
        slow.write("GET /api/day?date=2024.03.05 HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        slow.flush();
        QCOMPARE(get(m_server->port(), "/api/pipeline").status, 200);
        // The macro runs the event loop between tries, which is how the socket learns that the
        // server has closed the connection. The cut-off has to come within 15 s.
        QTRY_COMPARE_WITH_TIMEOUT(slow.state(), QAbstractSocket::UnconnectedState, 15000);
        QVERIFY(m_server->running());
    }

    // A batch stored while the server runs shows in the API within 2 s, so that a page, which
    // reads it every 3 s, shows it within 5 s.
    void newBatchShowsSoon() {
        const QByteArray target = ("/api/day?date=" + m_otherDay + "&unit=1").toUtf8();
        const QJsonObject before = jsonOf(get(m_server->port(), target));
        // The insert below copies an existing batch, so on a day without batches it would store
        // nothing.
        QVERIFY(before["batches"].toInt() > 0);
        {
            // The day's last batch once more, later in the day under the next batch number: its
            // set and weighed records, as the pipeline stores them.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("store"));
            db.setDatabaseName(m_work + "/data/qc.sqlite");
            QVERIFY(db.open());
            // Column names are read from the table so that the copy takes in every column. Three
            // are left out: identity_column, which the database assigns anew, and time and bno,
            // which get new values.
            QSqlQuery columns(QStringLiteral("select name from pragma_table_info('ds1000000') "
                                             "where name not in ('identity_column', 'time', 'bno')"),
                              db);
            QStringList names;
            while (columns.next())
                names.append('"' + columns.value(0).toString() + '"');
            const QString list = names.join(u',');
            QSqlQuery store(db);
            // The inner select finds the number of the last record stored that day for bp 1, and
            // the outer one copies all records under that number. A batch numbered 12 comes back
            // as 13 at 2359.
            QVERIFY(
                store.prepare(QStringLiteral("insert into ds1000000 (%1, time, bno) select %1, '2359', "
                                             "cast(cast(bno as integer) + 1 as text) from ds1000000 where "
                                             "date = :day and bp = '1' and bno = (select bno from ds1000000 "
                                             "where date = :day and bp = '1' order by identity_column desc "
                                             "limit 1)")
                                  .arg(list)));
            // The table holds dates as 2024-03-06, not with the dots the URLs use. The one binding
            // serves both places where :day stands.
            store.bindValue(":day", QDate(2024, 3, 6).toString(Qt::ISODate));
            QVERIFY2(store.exec(), qPrintable(store.lastError().text()));
            // Fewer than two rows would mean that only part of a batch was copied.
            QVERIFY(store.numRowsAffected() >= 2);
        }
        // Runs after the inner block, when the database handle and both queries are gone; Qt warns
        // about a connection removed while still in use.
        QSqlDatabase::removeDatabase(QStringLiteral("store"));
        // Every try sends a new request, so this waits for the server itself to notice the change.
        // However many records were inserted, they share one number and must count as one batch.
        QTRY_COMPARE_WITH_TIMEOUT(jsonOf(get(m_server->port(), target))["batches"].toInt(),
                                  before["batches"].toInt() + 1, 2000);
        QVERIFY(jsonOf(get(m_server->port(), target))["total_m3"] != before["total_m3"]);
    }

    // Anywhere but the loopback address the server does not start without TLS and accounts.
    void otherAddressNeedsTlsAndAccounts_data() {
        QTest::addColumn<QString>("listen");
        QTest::addColumn<bool>("needsTls"); // else the address itself is refused
        QTest::newRow("every address") << "0.0.0.0:0" << true;
        QTest::newRow("a plant network") << "192.0.2.10:8470" << true;
        QTest::newRow("ipv6 any") << "[::]:0" << true;
        QTest::newRow("no port") << "127.0.0.1" << false;
        QTest::newRow("a name") << "plant-pc:8470" << false;
    }
    // The shared plant has neither TLS settings nor accounts, so each address must end the command
    // with status 2. The message tells the cases apart: it names both TLS and account where those
    // are lacking, and not both where the address itself is malformed.
    void otherAddressNeedsTlsAndAccounts() {
        QFETCH(QString, listen);
        QFETCH(bool, needsTls);
        const Run run = runTovrel(m_work, {"serve", "--listen", listen});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(!run.err.isEmpty());
        QCOMPARE(run.err.contains("TLS") && run.err.contains("account"), needsTls);
    }

    // With TLS and an account: nothing without a session, a wrong password refused and slowed
    // down, the right one a session cookie that scripts and other sites cannot use.
    void accountsAndSessions() {
        // The steps depend on their order: the account must exist before the server starts, the
        // wrong password must come before the delay is checked, and removal comes last.
        QTemporaryDir dir;
        const QString work = dir.filePath("plant");
        sim::makeDemoFolder(test::demoOptions(work, QDate(2024, 3, 6), 1));
        if (!test::addTlsSettings(work)) QSKIP("openssl could not make a certificate");

        // Status 1 is for a password that is too short, while a name with a colon, further down,
        // is a usage error with status 2. The listing between them shows that the refused first
        // try did not stop the second.
        QCOMPARE(userCommand(work, {"add", "kim"}, "short\n").exitCode, 1);
        const Run added = userCommand(work, {"add", "kim"}, "a long enough secret\n");
        QCOMPARE(added.exitCode, 0);
        // The password typed on standard input must not be echoed in either output.
        QVERIFY(!added.out.contains("secret") && !added.err.contains("secret"));
        QCOMPARE(userCommand(work, {"list"}).out, QString("kim\n"));
        QCOMPARE(userCommand(work, {"add", "no:colon"}, "a long enough secret\n").exitCode, 2);

        ServeProcess server(work);
        QVERIFY2(server.started(), qPrintable(server.output()));
        QVERIFY(server.baseUrl().startsWith("https://"));
        const quint16 port = server.port();
        QCOMPARE(get(port, "/api/day").status, 0); // plain HTTP to a TLS server

        // The last argument asks for TLS. Without a session, pages and charts redirect to the
        // login form, but the API answers 401, so that a script sees a status and not a login
        // page.
        const HttpAnswer page = get(port, "/day", {}, true);
        QCOMPARE(page.status, 303);
        QCOMPARE(page.header("Location"), QByteArray("/login"));
        QCOMPARE(get(port, "/api/day", {}, true).status, 401);
        QCOMPARE(get(port, "/chart/errors.svg", {}, true).status, 303);
        QCOMPARE(get(port, "/login", {}, true).status, 200);
        QVERIFY(get(port, "/day", {}, true).header("Strict-Transport-Security").contains("max-age"));

        // The password is form-encoded, with + for a blank, so a+long+enough+secret is the one
        // stored above. An origin argument is a complete header line with its own line end.
        const auto login = [port](const QByteArray& form, const QByteArray& origin = {}) {
            return test::exchange(
                port,
                "POST /login HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                    "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                    QByteArray::number(form.size()) + "\r\n" + origin + "Connection: close\r\n\r\n" + form,
                true);
        };
        const HttpAnswer wrong = login("user=kim&password=a+long+enough+secreT");
        QCOMPARE(wrong.status, 401);
        QVERIFY(wrong.header("Set-Cookie").isEmpty());
        QVERIFY(QString::fromUtf8(wrong.body).contains(QString::fromUtf8("비밀번호가 맞지 않습니다")));
        // The next try of that address waits, even with the right password.
        const HttpAnswer hurried = login("user=kim&password=a+long+enough+secret");
        QCOMPARE(hurried.status, 429);
        QVERIFY(hurried.header("Set-Cookie").isEmpty());
        // Outlasts the delay that the wrong password started. The refused post from another site
        // must not start a new one, since the right login follows it at once and has to succeed.
        QThread::sleep(2);
        // A form posted from another site's page is refused.
        QCOMPARE(
            login("user=kim&password=a+long+enough+secret", "Origin: https://elsewhere.example\r\n").status,
            403);

        const HttpAnswer right = login("user=kim&password=a+long+enough+secret");
        QCOMPARE(right.status, 303);
        const QByteArray cookie = right.header("Set-Cookie");
        for (const char* attribute : {"HttpOnly", "Secure", "SameSite=Strict", "Max-Age=", "Path=/"})
            QVERIFY2(cookie.contains(attribute), cookie);
        // A client sends back only the name and value, so the attributes after the first semicolon
        // are cut off.
        const QByteArray session = "Cookie: " + cookie.split(';').first() + "\r\n";
        const HttpAnswer day = get(port, "/api/day?date=2024.03.06", session, true);
        QCOMPARE(day.status, 200);
        QVERIFY(jsonOf(day)["batches"].toInt() > 0);
        QCOMPARE(jsonOf(get(port, "/api/plant", session, true))["user"].toString(), QString("kim"));
        // A token of plausible form that the server never issued must count as no session.
        QCOMPARE(get(port, "/api/day", "Cookie: tovrel_session=" + QByteArray(64, 'a') + "\r\n", true).status,
                 401);

        const HttpAnswer out = test::exchange(port,
                                              "POST /logout HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n" +
                                                  session + "Connection: close\r\n\r\n",
                                              true);
        QCOMPARE(out.status, 303);
        // The same cookie is sent again after logging out, so this shows that the session ended on
        // the server and was not merely cleared in the browser.
        QCOMPARE(get(port, "/api/day", session, true).status, 401);

        QCOMPARE(userCommand(work, {"remove", "kim"}).exitCode, 0);
        QCOMPARE(userCommand(work, {"remove", "kim"}).exitCode, 1);
        // With its only account removed, the plant still has its TLS settings, yet the server must
        // not start on this address: each of the two is required.
        QCOMPARE(runTovrel(work, {"serve", "--listen", "0.0.0.0:0"}).exitCode, 2);
    }
};

// Sockets, processes and the retry macros need an event loop but no windows, so the test runs
// without a display.
QTEST_GUILESS_MAIN(ServeTest)
#include "tst_serve.moc"
