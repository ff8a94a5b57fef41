#include "panel/panel_import.h"
#include "panel/panel_texts.h"
#include "platform/db/statement.h"
#include "platform/localtable/table.h"
#include "platform/paths/work_folder.h"
#include "shell/schema.h"
#include "support/local_table_rows.h"
#include "support/scripted_dialogs.h"
#include "support/test_databases.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tovrel;
using namespace tovrel::panel;
using tovrel::test::Shown;

namespace {

// The day names the panel's table, fills b_date and is passed to the import, so all three have to
// use this one value.
const QDate kDay(2024, 3, 5);

// A file where an earlier import's table lies.
bool writeStandIn(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("earlier day") > 0;
}

// One panel row of a fixture: what the cases vary, the rest fixed.
struct PanelBatch {
    // The fixture lists below fill these fields by position, so a field added or moved here shifts
    // their values. Rows that stop early keep the defaults, such as 100 for w1 and 10 for w3.
    QString serial;
    int batch;
    QString truck;
    QString itemName = QStringLiteral("2524150");
    QString fieldCode; // unit 2 only
    double g1 = 1000, setG1 = 1000;
    double w1 = 100, w3 = 10, setW1 = 100, setW3 = 10;
    double ad9 = 0, setAd9 = 0;
};

// Writes the day table of `unit` into an open panel database.
void writePanelDay(const db::Connection& panel, int unit, const QList<PanelBatch>& batches) {
    // The statements depend on the unit as well as on the dialect: unit 2's table has the extra
    // b_fieldcode column.
    for (const QString& statement : panelDayTableStatements(panel.dialect, kDay, unit))
        db::execute(panel, statement);
    // The order here must match the order of the values bound below, since the placeholders are
    // positional.
    QStringList columns{"b_date", "b_time",     "b_serno", "b_batch", "b_hogi",  "b_truck",
                        "b_item", "b_itemname", "b_qty",   "b_g1",    "b_setg1", "b_w1",
                        "b_w3",   "b_setw1",    "b_setw3", "b_ad9",   "b_setad9"};
    if (unit == 2) columns << "b_fieldcode";
    QStringList quoted, marks;
    for (const QString& c : columns) {
        quoted << db::quoteIdentifier(panel.dialect, c);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(db::quoteIdentifier(panel.dialect, panelDayTableName(kDay)),
                                 quoted.join(u','), marks.join(u','));
    // Counted up before use, so each unit's first batch is at 08:01 and the two units' times
    // overlap. The import therefore has to interleave them.
    int minute = 0;
    for (const PanelBatch& b : batches) {
        QVariantList values{kDay.toString(Qt::ISODate),
                            QStringLiteral("08:%1:00.123").arg(++minute, 2, 10, QLatin1Char('0')),
                            b.serial,
                            b.batch,
                            QStringLiteral(" 1 "),
                            b.truck,
                            25,
                            b.itemName,
                            1.5,
                            b.g1,
                            b.setG1,
                            b.w1,
                            b.w3,
                            b.setW1,
                            b.setW3,
                            b.ad9,
                            b.setAd9};
        // Goes last, as b_fieldcode does in the column list, and under the same condition, so that
        // placeholders and values stay equal in number.
        if (unit == 2) values << b.fieldCode;
        db::execute(panel, sql, values);
    }
}

// The fixture day: unit 1 and unit 2 share the plant's load serials.
//   serial 1: unit 1 batches 1 and 2 and unit 2 batch 1, all truck 12 → one load of three
//   serial 2: unit 2, truck 34 then truck 35 → two loads
//   serial 3: unit 1, no truck number, the day's last load
const QList<PanelBatch> kUnit1{
    {"0001", 1, " 12 ", "2524150", {}, 1000, 1000, 100, 10, 100, 10, 7.9, 8},
    {"0001", 2, "12", "2524150", {}, 1040, 1000, 110, 10, 100, 10, 8, 8},
    {"0003", 1, "", "2524018", {}, 500, 500, 50, 0, 50, 0},
};
// The last row has a set G1 of 0 and a new truck under the same serial, which covers both the
// division by a zero set sum and the load boundary.
const QList<PanelBatch> kUnit2{
    {"0001", 1, "12", "MORTAR", "ABCDEF", 1000, 1000, 100, 10, 100, 10, 8, 8},
    {"0002", 1, "34", "2524150", "S01", 990, 1000},
    {"0002", 2, "35", "2524150", "S01", 1000, 0},
};

struct Column {
    QString name;
    QVariantList values;
};

// The panel databases and the working folder of one back end.
struct PanelFixture {
    // Created in open(), once the back end is known. They have to live as long as servers is used,
    // because it refers to them by name.
    std::unique_ptr<test::TestDatabase> panel1, panel2;
    QTemporaryDir work;
    PanelServers servers;

    // Returns false when either database does not open. For any back end other than sqlite the
    // caller must first make sure that a PostgreSQL server is configured, because the
    // environment's answer is used here without a check.
    bool open(const QString& backend) {
        panel1 = std::make_unique<test::TestDatabase>(backend);
        panel2 = std::make_unique<test::TestDatabase>(backend);
        if (!panel1->isOpen() || !panel2->isOpen()) return false;
        QDir(work.path()).mkpath("pdata");
        // Index 0 is unit 1 and index 1 is unit 2, the same order as servers.units.
        const test::TestDatabase* panels[] = {panel1.get(), panel2.get()};
        if (backend == u"sqlite") {
            servers.backend = DatabaseBackend::Sqlite;
            for (int u = 0; u < 2; ++u)
                servers.units[static_cast<std::size_t>(u)].sqlite = panels[u]->name();
        } else {
            const auto pg = test::PostgresServer::fromEnvironment();
            servers.backend = DatabaseBackend::Odbc;
            for (int u = 0; u < 2; ++u)
                servers.units[static_cast<std::size_t>(u)] = {pg->address(),
                                                              panels[u]->name(),
                                                              pg->user,
                                                              pg->password,
                                                              QStringLiteral("PostgreSQL Unicode"),
                                                              {}};
        }
        return true;
    }
};

} // namespace

class TestPanelImport : public QObject {
    Q_OBJECT

private slots:
    void panelTexts() {
        // The first two characters stand as they are, the next two are padded to three digits and
        // the last three follow: 25, 24, 150. Names that are not such a number keep two characters
        // and get zeros.
        QCOMPARE(mixTypeText("2524150"), QString("25-024-150"));
        QCOMPARE(mixTypeText("2518080 "), QString("25-018-080"));
        QCOMPARE(mixTypeText("MORTAR"), QString("MO-000-000"));
        QCOMPARE(mixTypeText("M25"), QString("M2-000-000"));
        // The number is the serial's last three characters, the unit, a dash and the trimmed third
        // argument: "12345", 1, "2" gives 345, 1, -2. A short serial is trimmed first and then
        // padded with blanks to three, so " 7 " becomes "  7".
        QCOMPARE(panelBatchNumber("0007", 1, " 1 "), QString("0071-1"));
        QCOMPARE(panelBatchNumber(" 7 ", 2, "1"), QString("  72-1"));
        QCOMPARE(panelBatchNumber("12345", 1, "2"), QString("3451-2"));
        QCOMPARE(panelCustomerCode(1, "ABCDEF"), QString("0000"));
        QCOMPARE(panelCustomerCode(2, " ABCDEF "), QString("ABCD"));
        QCOMPARE(panelCustomerCode(2, "S1"), QString("S1"));
    }

    // The panel servers take the QC connection's login unless their own sections give one.
    void panelServerLogins() {
        // Panel 1 sets only its server and panel 2 also a login, so one call shows both the
        // fallback and the override. The database name comes from the QC settings.
        Settings settings = defaultSettings("/plant");
        settings.backend = DatabaseBackend::Odbc;
        settings.qc = {"10.0.0.5", "plantqc", "qc", "qc-secret", "SQL Server", {}};
        settings.panel1.server = "10.0.1.1";
        settings.panel2.server = "10.0.1.2";
        settings.panel2.user = "panel";
        settings.panel2.password = "panel-secret";
        const PanelServers servers = panelServers(settings);
        QCOMPARE(servers.units[0].server, QString("10.0.1.1"));
        QCOMPARE(servers.units[0].database, QString("plantqc"));
        QCOMPARE(servers.units[0].user, QString("qc"));
        QCOMPARE(servers.units[0].password, QString("qc-secret"));
        QCOMPARE(servers.units[1].user, QString("panel"));
        QCOMPARE(servers.units[1].password, QString("panel-secret"));
        QCOMPARE(servers.units[1].sqlite, QString("/plant/data/panel2.sqlite"));
    }

    void importsBothUnits_data() { test::addBackendRows(); }
    void importsBothUnits() {
        QFETCH(QString, backend);
        PanelFixture f;
        // Has to come before open(), which relies on the server being configured.
        if (backend == u"postgres" && !test::PostgresServer::fromEnvironment())
            QSKIP("no PostgreSQL server: TOVREL_PG_HOST is unset (scripts/with-postgres)");
        QVERIFY(f.open(backend));
        writePanelDay(f.panel1->connection(), 1, kUnit1);
        writePanelDay(f.panel2->connection(), 2, kUnit2);

        RunState state;
        // A value set beforehand so that the check after the import can show the run's own v_bp is
        // left as it was.
        state.v_bp = 2;
        db::Connections connections;
        test::ScriptedDialogs dialogs;
        const auto result =
            파일유무검사5(state, "A", kDay, connections, f.servers, WorkFolder(f.work.path()), dialogs);
        QCOMPARE(dialogs.shown(), QList<Shown>{});
        QVERIFY(result);
        // Six batches plus three summary rows for each of the four loads: 6 + 4 * 3 = 18.
        QCOMPARE(result->rows, 18);
        QCOMPARE(QFileInfo(result->table).fileName().toLower(), QString("ger_da5.dbf"));
        // The import starts with no connections, opens one per unit, stores the handles in the
        // state and leaves both open on return.
        QVERIFY(connections.isOpen(state.nhnd1) && connections.isOpen(state.nhnd2));
        QCOMPARE(state.v_bp, 2);

        const QString table = result->table;
        const auto col = [&](const char* name) { return test::columnOf(table, name); };
        // Four loads: the batch rows of each, then its set sum, weighed sum and error.
        QCOMPARE(col("g5"),
                 (QVariantList{0., 0., 0., 1., 2., 3., 0., 1., 2., 3., 0., 1., 2., 3., 0., 1., 2., 3.}));
        // The digit before the dash is the unit, not the batch: serial 0001 gives "0011-1" for
        // both batches of unit 1 and "0012-1" for unit 2. Unit 2's batch stands between them, as
        // its time is 08:01 and unit 1's second is 08:02.
        QCOMPARE(col("bno"), test::textValues({"0011-1", "0012-1", "0011-1", "", "", "", "0022-1", "", "", "",
                                               "0022-1", "", "", "", "0031-1", "", "", ""}));
        QCOMPARE(col("BP"), test::textValues({"1-1", "2-1", "1-1", "", "", "", "2-1", "", "", "", "2-1", "",
                                              "", "", "1-1", "", "", ""}));
        // Hogi holds the unit number; the panel's own b_hogi is " 1 " in every fixture row and
        // shows up after the dash in BP.
        QCOMPARE(col("Hogi").mid(0, 3), (QVariantList{1., 2., 1.}));
        QCOMPARE(col("CNo").mid(0, 3), test::textValues({"12", "12", "12"}));
        QCOMPARE(col("type").mid(0, 3), test::textValues({"25-024-150", "MO-000-000", "25-024-150"}));
        // Index 14 is the batch of the fourth load: six rows for the first load, then four each
        // for the second and third.
        QCOMPARE(col("type")[14], QVariant("25-024-018"));
        // The panel stored 08:01:00.123; the fraction of a second is dropped.
        QCOMPARE(col("Time")[0], QVariant("08:01:00"));
        // Unit 1 rows belong to "0000"; unit 2's field code is cut to four characters.
        QCOMPARE(col("cust_name").mid(0, 3), test::textValues({"0000", "ABCD", "0000"}));
        QCOMPARE(col("site_code").mid(0, 3), test::textValues({"0000", "ABCD", "0000"}));
        // Summary rows: the customer of the load's last batch in site_code on the set-sum
        // and error rows, in cust_name on the weighed-sum row.
        QCOMPARE(col("site_code").mid(3, 3), test::textValues({"0000", "", "0000"}));
        QCOMPARE(col("cust_name").mid(3, 3), test::textValues({"", "0000", ""}));
        QCOMPARE(col("site_code").mid(7, 3), test::textValues({"S01", "", "S01"}));
        // Load 1: set G1 3000, weighed 3040 → +1.3; W1 takes W3 in: set 330, weighed 340
        // → +3.0; G4 is the integer part of AD9: set 24, weighed 7 + 8 + 8 = 23 → −4.2.
        QCOMPARE(col("g1").mid(3, 3), (QVariantList{3000., 3040., 1.3}));
        // The third batch weighed 110 in W1 and 10 in W3, hence 120.
        QCOMPARE(col("w1").mid(0, 6), (QVariantList{110., 110., 120., 330., 340., 3.}));
        // The 7.9 weighed by the first batch counts as 7. Rounding it to 8 would give 24 against
        // 24 and an error of 0, so this row tells the two apart.
        QCOMPARE(col("g4").mid(3, 3), (QVariantList{24., 23., -4.2}));
        // On summary rows sl is filled only in the error row; both sum rows leave it empty.
        QCOMPARE(col("sl").mid(3, 3), (QVariantList{QVariant(), QVariant(), 1.}));
        // Summary rows: the date, time, sno of the load's last batch; grading 0; m3 0.
        QCOMPARE(col("Time")[5], QVariant("08:02:00"));
        QCOMPARE(col("M3").mid(2, 2), (QVariantList{1.5, 0.}));
        QCOMPARE(col("g1s1")[3], QVariant(0.));
        // The truck change within serial 2 closes the load; set G1 0 gives an error of 0.
        QCOMPARE(col("g1").mid(6, 8), (QVariantList{990., 1000., 990., -1., 1000., 0., 1000., 0.}));
        // The last load of the day, without a truck number, gets its rows too.
        QCOMPARE(col("g1").mid(14, 4), (QVariantList{500., 500., 500., 0.}));
    }

    void unreachableServerEndsTheImport() {
        PanelFixture f;
        QVERIFY(f.open("sqlite"));
        // Unit 2 is readable, so the import's failure can come only from unit 1.
        writePanelDay(f.panel2->connection(), 2, kUnit2);
        RunState state;
        db::Connections connections;
        test::ScriptedDialogs dialogs;
        // Unit 1's file is not there: unit 2 is not tried, nothing is written.
        f.servers.units[0].sqlite = f.work.filePath("missing.sqlite");
        // A marker no import would set: if it is still there afterwards, unit 2's connection was
        // never attempted.
        state.nhnd2 = -7;
        QVERIFY(!파일유무검사5(state, "A", kDay, connections, f.servers, WorkFolder(f.work.path()), dialogs));
        QCOMPARE(dialogs.shown(), (QList<Shown>{{"판넬 서버에 연결할 수 없습니다.(1호기)",
                                                 "Server Connect Error", Icon::Stop}}));
        QCOMPARE(state.nhnd2, -7);
        QVERIFY(!QFile::exists(f.work.filePath("pdata/ger_da5.dbf")));
    }

    // A panel without the day's table (no production there, or the wrong day).
    void missingDayTable_data() {
        QTest::addColumn<int>("emptyUnit");
        QTest::newRow("unit 1") << 1;
        QTest::newRow("unit 2") << 2;
    }
    void missingDayTable() {
        QFETCH(int, emptyUnit);
        PanelFixture f;
        QVERIFY(f.open("sqlite"));
        if (emptyUnit != 1) writePanelDay(f.panel1->connection(), 1, kUnit1);
        if (emptyUnit != 2) writePanelDay(f.panel2->connection(), 2, kUnit2);
        RunState state;
        db::Connections connections;
        test::ScriptedDialogs dialogs;
        // The table an earlier day's import left goes, so no later form shows it for this day.
        QVERIFY(writeStandIn(f.work.filePath("pdata/ger_da5.dbf")));
        QVERIFY(!파일유무검사5(state, "A", kDay, connections, f.servers, WorkFolder(f.work.path()), dialogs));
        QCOMPARE(dialogs.shown(), (QList<Shown>{{QStringLiteral("%1호기 데이터 읽기 실패").arg(emptyUnit),
                                                 "작업중지", Icon::None}}));
        QVERIFY(!QFile::exists(f.work.filePath("pdata/ger_da5.dbf")));
    }

    // Kind B: the QC database's records of both units and both kinds, of the run's plant.
    void kindB_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("siteCode");
        QTest::addColumn<bool>("hasBp");
        QTest::newRow("before the cut-over") << QDate(2020, 7, 22) << "123" << true;
        QTest::newRow("on the cut-over") << QDate(2020, 7, 23) << "H-777" << false;
    }
    void kindB() {
        QFETCH(QDate, day);
        QFETCH(QString, siteCode);
        QFETCH(bool, hasBp);
        test::TestDatabase qc("sqlite");
        QVERIFY(qc.isOpen());
        for (const QString& s : schemaStatements(qc.dialect(), SchemaPart::Qc))
            db::execute(qc.connection(), s);
        const QString insert = "INSERT INTO ds1000000 (\"법인코드\", \"공장코드\", \"date\", \"time\", bno, "
                               "sno, bp, gubun, w1, w3, w4, "
                               "w5, hcode, g4s4, identity_column) VALUES (?, ?, ?, ?, ?, 25, ?, ?, 100, 5, "
                               "12, 3, 'H-777', 7, ?)";
        int id = 0;
        for (const auto& [plant, bp, gubun] :
             {std::tuple{"001", 2, 1}, {"001", 1, 0}, {"002", 1, 1}, {"001", 1, 1}})
            db::execute(qc.connection(), insert,
                        {"159", plant, day, "08:00:00", QString::number(++id), bp, gubun, id});
        RunState state;
        state.nhnd = qc.handle();
        test::ScriptedDialogs dialogs;
        QTemporaryDir work;
        QDir(work.path()).mkpath("pdata");
        const auto result =
            파일유무검사5(state, "B", day, qc.connections(), {}, WorkFolder(work.path()), dialogs);
        QCOMPARE(dialogs.shown(), QList<Shown>{});
        QVERIFY(result);
        QCOMPARE(result->rows, 3);
        // Ordered by unit, then identity; the other plant's record is left out.
        QCOMPARE(test::columnOf(result->table, "bno"), test::textValues({"2", "4", "1"}));
        QCOMPARE(test::columnOf(result->table, "site_code")[0], QVariant(siteCode));
        QCOMPARE(test::columnOf(result->table, "w1")[0], QVariant(105.));
        QCOMPARE(test::columnOf(result->table, "g1s2")[0], QVariant(7.));
        // Which kind each record is, in a last column after every listed one.
        QCOMPARE(test::columnOf(result->table, "gubun"), (QVariantList{0., 1., 1.}));
        localtable::Table written(result->table);
        QCOMPARE(written.layout().indexOf(u"bp") >= 0, hasBp);
        QCOMPARE(written.layout().indexOf(u"gubun"), written.layout().count() - 1);
    }

    void kindBReadFailure() {
        test::TestDatabase qc("sqlite"); // no tables
        QVERIFY(qc.isOpen());
        RunState state;
        state.nhnd = qc.handle();
        test::ScriptedDialogs dialogs;
        QTemporaryDir work;
        QDir(work.path()).mkpath("pdata");
        QVERIFY(writeStandIn(work.filePath("pdata/ger_ds1.dbf")));
        QVERIFY(!파일유무검사5(state, "B", kDay, qc.connections(), {}, WorkFolder(work.path()), dialogs));
        QCOMPARE(dialogs.shown(), (QList<Shown>{{"데이터 읽기 실패", "작업중지", Icon::None}}));
        QVERIFY(!QFile::exists(work.filePath("pdata/ger_ds1.dbf")));
    }
};

// No GUI application is needed, because the dialogs are scripted and never shown on a screen.
QTEST_GUILESS_MAIN(TestPanelImport)
#include "tst_panel_import.moc"
