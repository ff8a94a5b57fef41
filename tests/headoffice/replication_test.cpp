// Two plants and a head office on three PostgreSQL clusters of their own
// (tests/support/with-plant-clusters): the plants publish, the head office subscribes, and
// what a plant stores shows at the head office under that plant only, also after the link
// or a plant's server was down.
#include "support/test_databases.h"
#include "support/tovrel_process.h"

#include "platform/db/statement.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace tovrel;

namespace {

const QString kDay = QStringLiteral("2027.01.03");
const QString kIsoDay = QStringLiteral("2027-01-03");

struct Site {
    QString name; // a, b, office: the cluster
    int port = 0;
    QString database;
    QString corporation, plant;
};

class ReplicationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void batchAtPlantShowsAtHeadOfficeWithinTenSeconds();
    void eachPlantSeesOnlyItsOwnRows();
    void editsAtThePlantReachTheHeadOffice();
    void linkDownAndPlantRestartLoseNothing();
    void tableMadeLaterJoinsTheLink();

private:
    QString folder(const Site& site) const { return m_root.filePath(site.name); }
    void writeSettings(const Site& site, const QString& siloDatabase);
    db::Connection open(const Site& site, const QString& database);
    int count(const Site& site, const QString& database, const QString& sql,
              const QVariantList& parameters = {});
    void storeLoad(const Site& site, const QString& corporation, const QString& plant, const QString& time,
                   double m3PerBatch, int batches);
    void tovrel(const Site& site, const QStringList& arguments);
    void subscribe(const Site& plant, const QString& name);
    // The head office's line of a plant in "head-office plants".
    QString officeLine(const QString& codes);
    // Waits up to `seconds` for `done`; how long it took, or -1.
    qint64 waitFor(const std::function<bool()>& done, int seconds = 10);
    void cluster(const QString& name, const QString& action);
    // The head office's web view: GET of a path, the body (empty when it failed).
    QByteArray get(const QString& path);
    // The list page and a plant's day page in Chromium, when TOVREL_SCREENSHOTS names a folder.
    void screenshots();
    // A plant's entry in /api/plants of the day.
    QJsonObject apiPlant(const QString& codes);

    QTemporaryDir m_root;
    QString m_user, m_password;
    Site m_a, m_b, m_office;
    db::Connections m_connections;
    QMap<QString, int> m_handles;
    QMap<QString, int> m_batchNumbers;
    QProcess m_serve;
    int m_servePort = 0;
    QNetworkAccessManager m_http;
};

void ReplicationTest::writeSettings(const Site& site, const QString& siloDatabase) {
    QVERIFY(QDir().mkpath(folder(site)));
    QFile ini(folder(site) + QStringLiteral("/tovrel.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const auto server = [&](const QString& database) {
        return QStringLiteral("server = 127.0.0.1,%1\ndatabase = %2\nuser = %3\npassword = %4\n"
                              "driver = PostgreSQL Unicode\n")
            .arg(QString::number(site.port), database, m_user, m_password);
    };
    ini.write(QStringLiteral("[database]\nbackend = odbc\n[qc]\n%1[silo]\n%2[plant]\ncorporation_code = %3\n"
                             "plant_code = %4\n")
                  .arg(server(site.database), server(siloDatabase), site.corporation, site.plant)
                  .toUtf8());
}

db::Connection ReplicationTest::open(const Site& site, const QString& database) {
    const QString key = site.name + u'/' + database;
    if (!m_handles.contains(key)) {
        test::PostgresServer server{
            QStringLiteral("127.0.0.1"), site.port, m_user, m_password, database, database};
        m_handles[key] = m_connections.open(test::serverRequest(server.connectionString(database)));
    }
    return m_connections.connection(m_handles[key]);
}

int ReplicationTest::count(const Site& site, const QString& database, const QString& sql,
                           const QVariantList& parameters) {
    // A server that was restarted drops the connections the test held.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const db::Connection connection = open(site, database);
        db::StatementResult result = db::tryExecute(connection, sql, parameters);
        if (result.ok() && result.query.next()) return result.query.value(0).toInt();
        result.query = QSqlQuery();
        m_handles.remove(site.name + u'/' + database);
    }
    return -1;
}

// A truck load as the plant's data collection leaves it: a set and a weighed row per batch,
// the last batch's counter a multiple of 11.
void ReplicationTest::storeLoad(const Site& site, const QString& corporation, const QString& plant,
                                const QString& time, double m3PerBatch, int batches) {
    const db::Connection connection = open(site, site.database);
    const bool own = corporation == site.corporation && plant == site.plant;
    for (int k = 1; k <= batches; ++k) {
        // The panel numbers the day's batches; the day's batch count is the last number.
        const QString bno = QString::number(own ? ++m_batchNumbers[site.name] : 99).rightJustified(4);
        const int bcnt = batches == 1 ? 11 : (k == 1 ? 1 : 10 * k + batches);
        for (int gubun : {0, 1})
            db::execute(
                connection,
                QStringLiteral(
                    "INSERT INTO ds1000000 (\"법인코드\", \"공장코드\", \"date\", \"time\", bno, cno, "
                    "sno, \"type\", m3, g1, s1, c1, w1, gubun, bp, bcnt) VALUES (?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {corporation, plant, kIsoDay, time + QStringLiteral(":%1").arg(k, 2, 10, QChar(u'0')), bno,
                 QStringLiteral("  12"), 1, QStringLiteral("25-024-150"), m3PerBatch, 1000.0, 800.0, 350.0,
                 170.0, gubun, 1, bcnt});
    }
}

void ReplicationTest::tovrel(const Site& site, const QStringList& arguments) {
    const test::Run run = test::runTovrel(folder(site), arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(arguments.join(u' ') + u'\n' + run.out + run.err));
}

void ReplicationTest::subscribe(const Site& plant, const QString& name) {
    QStringList arguments{
        "head-office", "subscribe",    "--plant",    plant.corporation + u'/' + plant.plant,
        "--host",      "127.0.0.1",    "--port",     QString::number(plant.port),
        "--database",  plant.database, "--passfile", qEnvironmentVariable("TOVREL_CLUSTER_PASSFILE")};
    if (!name.isEmpty()) arguments << "--name" << name;
    tovrel(m_office, arguments);
}

QString ReplicationTest::officeLine(const QString& codes) {
    const test::Run run = test::runTovrel(folder(m_office), {"head-office", "plants", "--date", kDay});
    for (const QString& line : run.lines())
        if (line.startsWith(codes + u' ')) return line;
    return run.out + run.err;
}

qint64 ReplicationTest::waitFor(const std::function<bool()>& done, int seconds) {
    QElapsedTimer clock;
    clock.start();
    const QDeadlineTimer deadline(seconds * 1000);
    while (!deadline.hasExpired()) {
        if (done()) return clock.elapsed();
        QTest::qWait(100);
    }
    return done() ? clock.elapsed() : -1;
}

QByteArray ReplicationTest::get(const QString& path) {
    QNetworkReply* reply =
        m_http.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_servePort).arg(path))));
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return body;
}

QJsonObject ReplicationTest::apiPlant(const QString& codes) {
    const QJsonArray plants = QJsonDocument::fromJson(get(QStringLiteral("/api/plants?date=") + kDay))
                                  .object()
                                  .value("plants")
                                  .toArray();
    for (const QJsonValue& plant : plants)
        if (plant.toObject().value("plant").toString() == codes) return plant.toObject();
    return {};
}

void ReplicationTest::screenshots() {
    const QString folder = qEnvironmentVariable("TOVREL_SCREENSHOTS");
    if (folder.isEmpty()) return;
    const struct {
        const char* file;
        QString path;
        const char* size;
    } shots[] = {
        {"head-office.png", QStringLiteral("/?date=") + kDay, "1920,600"},
        {"head-office-phone.png", QStringLiteral("/?date=") + kDay, "390,600"},
        {"head-office-plant.png", QStringLiteral("/plant/159-002/day?date=%1&unit=1").arg(kDay), "1920,900"}};
    for (const auto& shot : shots) {
        QProcess browser;
        browser.start("chromium", {"--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                                   QStringLiteral("--window-size=%1").arg(QLatin1String(shot.size)),
                                   QStringLiteral("--screenshot=%1/%2").arg(folder, QLatin1String(shot.file)),
                                   QStringLiteral("http://127.0.0.1:%1%2").arg(m_servePort).arg(shot.path)});
        QVERIFY(browser.waitForFinished(60000));
    }
}

void ReplicationTest::cluster(const QString& name, const QString& action) {
    // The connections to a cluster that goes away are dropped with it.
    m_handles.removeIf([&name](const auto& entry) { return entry.key().startsWith(name + u'/'); });
    QProcess ctl;
    ctl.start(qEnvironmentVariable("TOVREL_CLUSTER_CTL"), {name, action});
    QVERIFY(ctl.waitForFinished(60000));
    QVERIFY2(ctl.exitCode() == 0, ctl.readAllStandardError().constData());
}

void ReplicationTest::initTestCase() {
    if (qEnvironmentVariableIsEmpty("TOVREL_CLUSTER_CTL"))
        QSKIP("no plant clusters: run under tests/support/with-plant-clusters");
    QVERIFY(m_root.isValid());
    m_user = qEnvironmentVariable("TOVREL_CLUSTER_USER");
    m_password = qEnvironmentVariable("TOVREL_CLUSTER_PASSWORD");
    m_a = {"a", qEnvironmentVariableIntValue("TOVREL_CLUSTER_A_PORT"), "tovrel_qc", "159", "001"};
    m_b = {"b", qEnvironmentVariableIntValue("TOVREL_CLUSTER_B_PORT"), "tovrel_qc", "159", "002"};
    m_office = {"office", qEnvironmentVariableIntValue("TOVREL_CLUSTER_OFFICE_PORT"), "tovrel_office", "000",
                "000"};
    writeSettings(m_a, "tovrel_silo");
    writeSettings(m_b, "tovrel_silo");
    writeSettings(m_office, "tovrel_office");
    tovrel(m_a, {"db", "init", "--plant"});
    tovrel(m_b, {"db", "init", "--plant"});
    // Plant A's database predates the print-mode table of unit 2.
    db::execute(open(m_a, m_a.database), QStringLiteral("DROP TABLE etc2"));

    storeLoad(m_a, "159", "001", "07:00", 2.0, 3);
    storeLoad(m_b, "159", "002", "07:10", 3.0, 2);
    tovrel(m_a, {"head-office", "publish"});
    tovrel(m_b, {"head-office", "publish"});
    subscribe(m_a, QStringLiteral("A공장"));
    subscribe(m_b, QStringLiteral("B공장"));
    QVERIFY2(waitFor([&] { return officeLine("159/002").contains(" 6.00 m3 2 batches"); }) >= 0,
             qPrintable(officeLine("159/002")));

    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        m_servePort = probe.serverPort();
    }
    m_serve.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_serve.start(QStringLiteral(TOVREL_BINARY),
                  {"--workdir", folder(m_office), "serve", "--head-office", "--listen",
                   QStringLiteral("127.0.0.1:%1").arg(m_servePort)});
    QVERIFY(m_serve.waitForReadyRead(30000));
    QVERIFY2(m_serve.readLine().startsWith("serving "), "the head office's web view did not start");
}

void ReplicationTest::cleanupTestCase() {
    if (m_serve.state() != QProcess::NotRunning) {
        m_serve.terminate();
        m_serve.waitForFinished(10000);
    }
    m_handles.clear();
    m_connections.dropAll();
}

void ReplicationTest::batchAtPlantShowsAtHeadOfficeWithinTenSeconds() {
    QCOMPARE(apiPlant("159/002").value("total_m3").toString(), QStringLiteral("6.00"));
    storeLoad(m_b, "159", "002", "08:00", 2.5, 2);
    const qint64 took = waitFor([&] { return apiPlant("159/002").value("total_m3").toString() == u"11.00"; });
    QVERIFY2(took >= 0, QJsonDocument(apiPlant("159/002")).toJson().constData());
    qInfo("a load stored at plant B showed in the head office's API after %lld ms", took);
    QCOMPARE(apiPlant("159/002").value("batches").toInt(), 4);
    QCOMPARE(apiPlant("159/002").value("name").toString(), QStringLiteral("B공장"));
    // The plant's own pages at the head office: unit 1 of plant B alone.
    const QJsonObject day =
        QJsonDocument::fromJson(get(QStringLiteral("/plant/159-002/api/day?date=%1&unit=1").arg(kDay)))
            .object();
    QCOMPARE(day.value("total_m3").toString(), QStringLiteral("11.00"));
    QVERIFY(get(QStringLiteral("/plant/159-002/day?date=%1&unit=1").arg(kDay)).contains("<html"));
    // The command line counts the same.
    QCOMPARE(officeLine("159/002"), QStringLiteral("159/002 B공장 11.00 m3 4 batches"));
    QCOMPARE(officeLine("159/001"), QStringLiteral("159/001 A공장 6.00 m3 3 batches"));
}

void ReplicationTest::eachPlantSeesOnlyItsOwnRows() {
    // A stray row under plant A's codes in plant B's database stays at plant B; a batch of
    // plant A arriving after it shows that the link had its turn.
    storeLoad(m_b, "159", "001", "09:00", 7.0, 1);
    storeLoad(m_a, "159", "001", "09:05", 1.0, 1);
    QVERIFY(waitFor([&] { return officeLine("159/001").contains(" 7.00 m3 4 batches"); }) >= 0);
    QVERIFY(waitFor([&] {
                return count(m_office, "tovrel_plant_159_002", "SELECT count(*) FROM ds1000000") ==
                       count(m_b, m_b.database, "SELECT count(*) FROM ds1000000 WHERE \"공장코드\" = '002'");
            }) >= 0);
    for (const char* table : {"ds1000000", "mdesign", "rand1", "pp1", "etc1"}) {
        QCOMPARE(count(m_office, "tovrel_plant_159_002",
                       QStringLiteral("SELECT count(*) FROM %1 WHERE \"공장코드\" <> '002'").arg(table)),
                 0);
        QCOMPARE(count(m_office, "tovrel_plant_159_001",
                       QStringLiteral("SELECT count(*) FROM %1 WHERE \"공장코드\" <> '001'").arg(table)),
                 0);
    }
    QVERIFY(count(m_office, "tovrel_plant_159_002", "SELECT count(*) FROM rand1") == 1);
    QVERIFY(officeLine("159/002").contains(" 11.00 m3 4 batches"));
    QTRY_COMPARE_WITH_TIMEOUT(apiPlant("159/001").value("total_m3").toString(), QStringLiteral("7.00"), 5000);
    QCOMPARE(apiPlant("159/002").value("total_m3").toString(), QStringLiteral("11.00"));
    const QByteArray list = get(QStringLiteral("/?date=") + kDay);
    screenshots();
    QVERIFY(list.contains("href=\"/plant/159-001/day?date=2027.01.03\">A공장</a>"));
    QVERIFY(list.contains("href=\"/plant/159-002/day?date=2027.01.03\">B공장</a>"));
}

void ReplicationTest::editsAtThePlantReachTheHeadOffice() {
    // The QC screen's save updates batch rows; the item-names dialog updates the one row of
    // headers, which has no key: both must keep working at a publishing plant.
    const db::Connection plant = open(m_b, m_b.database);
    db::execute(plant, "UPDATE ds1000000 SET spare1 = ?, n28t = ? WHERE \"date\" = ? AND \"time\" LIKE ?",
                {QStringLiteral("18.5"), 27.5, kIsoDay, QStringLiteral("08:00%")});
    db::execute(plant, "UPDATE headers SET spare1 = ?", {QStringLiteral("슬럼프")});
    db::execute(plant, "DELETE FROM ds1000000 WHERE \"time\" LIKE ? AND \"공장코드\" = '001'",
                {QStringLiteral("09:00%")});
    QVERIFY(waitFor([&] {
                return count(m_office, "tovrel_plant_159_002",
                             "SELECT count(*) FROM ds1000000 WHERE spare1 = '18.5' AND n28t = 27.5") == 4 &&
                       count(m_office, "tovrel_plant_159_002",
                             "SELECT count(*) FROM headers WHERE spare1 = '슬럼프'") == 1;
            }) >= 0);
}

void ReplicationTest::linkDownAndPlantRestartLoseNothing() {
    const QString plantRows = "SELECT count(*) FROM ds1000000 WHERE \"공장코드\" = '002'";
    // The head office is away for a while; plant B works on.
    cluster("office", "stop");
    storeLoad(m_b, "159", "002", "10:00", 1.5, 2);
    storeLoad(m_b, "159", "002", "10:20", 1.5, 2);
    cluster("office", "start");
    // Plant B's server crashes right after storing, and comes back.
    storeLoad(m_b, "159", "002", "11:00", 2.0, 1);
    cluster("b", "stop");
    cluster("b", "start");
    storeLoad(m_b, "159", "002", "11:30", 2.0, 1);

    const qint64 took = waitFor(
        [&] {
            return count(m_office, "tovrel_plant_159_002", "SELECT count(*) FROM ds1000000") ==
                   count(m_b, m_b.database, plantRows);
        },
        30);
    QVERIFY2(took >= 0, "the head office did not catch up with plant B");
    qInfo("plant B caught up at the head office %lld ms after its restart", took);
    QCOMPARE(officeLine("159/002"), QStringLiteral("159/002 B공장 21.00 m3 10 batches"));
    // The web view, whose connections went with the head office's server, reads again.
    QTRY_COMPARE_WITH_TIMEOUT(apiPlant("159/002").value("total_m3").toString(), QStringLiteral("21.00"),
                              10000);
}

void ReplicationTest::tableMadeLaterJoinsTheLink() {
    // Plant A published before it had etc2; an update of the plant's schema makes it, and
    // publishing and subscribing again bring it with its rows.
    QCOMPARE(count(m_office, "tovrel_plant_159_001", "SELECT count(*) FROM etc2"), 0);
    tovrel(m_a, {"db", "init", "--plant"});
    db::execute(open(m_a, m_a.database), "UPDATE etc2 SET prt = 7");
    tovrel(m_a, {"head-office", "publish"});
    subscribe(m_a, QString());
    QVERIFY(waitFor([&] {
                return count(m_office, "tovrel_plant_159_001", "SELECT count(*) FROM etc2 WHERE prt = 7") ==
                       1;
            }) >= 0);
    // A rerun without a name keeps the plant's name.
    QVERIFY(officeLine("159/001").startsWith("159/001 A공장 "));
}

} // namespace

QTEST_GUILESS_MAIN(ReplicationTest)
#include "replication_test.moc"
