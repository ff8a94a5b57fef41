#include "panel/collectors.h"
#include "platform/db/statement.h"
#include "platform/localtable/table.h"
#include "platform/paths/work_folder.h"
#include "shell/run_opening.h"
#include "shell/schema.h"
#include "support/local_table_rows.h"
#include "support/scripted_dialogs.h"
#include "support/test_databases.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace tovrel;
using namespace tovrel::panel;
using tovrel::test::Shown;

namespace {

const QDate kDay(2024, 3, 5);

// One batch of the fixture day: a weighed record and, unless `set` is 0, its set record.
struct Batch {
    QString time;
    int bcnt;
    double g1, setG1;
    QString saho = QStringLiteral("한빛건설ABCDEFGH");
    int bp = 1;
    double m3 = 1.0;
};

// Unit 1's day, as the multiple-of-11 boundary sees it: a load closed by 22, one closed by
// 33, then two batches (13, 23) of a load still open at the end of the day. Unit 2's one
// batch is never read for unit 1.
const QList<Batch> kDayBatches{
    {"08:00:00", 1, 1000, 1000},  {"08:01:00", 22, 1050, 1000},
    {"08:10:00", 1, 990, 1000},   {"08:11:00", 23, 1000, 1000},
    {"08:12:00", 33, 1000, 1000}, {"08:20:00", 13, 700, 700},
    {"08:21:00", 23, 700, 700},   {"08:30:00", 11, 500, 500, "남의현장", 2},
};

// The QC and silo databases (SQLite) and a working folder; the collectors connect to them
// as the station does.
class Plant {
public:
    Plant()
        : m_qc("sqlite"), m_silo("sqlite"), m_settings(defaultSettings(m_folder.path())),
          m_work(m_folder.path()) {
        for (const QString& s : schemaStatements(db::Dialect::Sqlite, SchemaPart::Qc))
            db::execute(m_qc.connection(), s);
        QDir(m_folder.path()).mkpath("pdata");
        m_settings.qc.sqlite = m_qc.name();
        m_settings.silo.sqlite = m_silo.name();
    }

    void insert(const QString& table, const QDate& day, const Batch& b) {
        const QString sql =
            QStringLiteral("INSERT INTO %1 (\"date\", \"time\", bno, sno, m3, g1, c4, saho, bp, "
                           "gubun, bcnt) VALUES (?, ?, ?, 25, ?, ?, ?, ?, ?, ?, ?)")
                .arg(table);
        const QString bno = b.time.mid(3, 2) + b.time.mid(0, 2);
        db::execute(m_qc.connection(), sql,
                    {day, b.time, bno, b.m3, b.g1, QVariant(), b.saho, b.bp, 1, b.bcnt});
        if (b.setG1 != 0)
            db::execute(m_qc.connection(), sql,
                        {day, b.time, bno, b.m3, b.setG1, QVariant(), b.saho, b.bp, 0, b.bcnt});
    }
    void insertDay(const QString& table, const QDate& day = kDay) {
        for (const Batch& b : kDayBatches)
            insert(table, day, b);
    }
    void exec(const QString& sql) { db::execute(m_qc.connection(), sql); }

    CollectorRun run() { return run(m_settings); }
    CollectorRun run(const Settings& settings) {
        return {state,
                connections,
                [this, settings] { openConnections(settings, m_work, state, connections, dialogs); },
                dialogs,
                m_work,
                tables};
    }
    const Settings& settings() const { return m_settings; }
    QString path(const QString& file) const { return QDir(m_folder.path()).filePath(file); }

    RunState state;
    db::Connections connections;
    test::ScriptedDialogs dialogs;
    localtable::LocalTables tables;

private:
    QTemporaryDir m_folder;
    test::TestDatabase m_qc, m_silo;
    Settings m_settings;
    WorkFolder m_work;
};

} // namespace

class TestCollectors : public QObject {
    Q_OBJECT

private slots:
    // The actual-weighing collector: a load ends with a counter that is a multiple of 11.
    void actualDayEndsLoadsOnMultiplesOf11() {
        Plant plant;
        plant.insertDay("da1000000");
        CollectorRun run = plant.run();
        const auto collected = 파일유무검사3(run, kDay);
        QCOMPARE(plant.dialogs.shown(), QList<Shown>{});
        QVERIFY(collected);
        QCOMPARE(QFileInfo(collected->table).fileName().toLower(), QString("ger_da1.dbf"));
        QCOMPARE(collected->rows, 13);
        const QVariantList g5 = test::columnOf(plant.tables.at("s_chul2"), "g5");
        QCOMPARE(g5, (QVariantList{0., 0., 1., 2., 3., 0., 0., 0., 1., 2., 3., 0., 0.}));
        QCOMPARE(test::columnOf(plant.tables.at("s_chul2"), "g1").mid(2, 3),
                 (QVariantList{2000., 2050., 2.5}));
        // Batch rows carry the customer, summary rows none.
        const QVariantList site = test::columnOf(plant.tables.at("s_chul2"), "site_code");
        QCOMPARE(site.mid(0, 5), test::textValues({"한빛건설ABCDEF", "한빛건설ABCDEF", "", "", ""}));
        QCOMPARE(test::columnOf(plant.tables.at("s_chul2"), "cust_name").mid(1, 2),
                 test::textValues({"한빛건설ABCDEFGH", ""}));
        // An empty C4 stays empty on the actual-weighing rows.
        QCOMPARE(test::columnOf(plant.tables.at("s_chul2"), "c4")[0], QVariant());
        // Opened for the per-customer form, for this opening alone.
        QVERIFY(plant.tables.slotOf("s_chul2") > 0);
        QCOMPARE(plant.tables.at("s_chul2").mode(), localtable::OpenMode::Exclusive);
        QCOMPARE(plant.tables.at("s_chul2").recordCount(), 13);

        // The unopened twin writes the same rows, to its own table.
        const auto unopened = 파일유무검사4(run, kDay);
        QVERIFY(unopened);
        QCOMPARE(QFileInfo(unopened->table).fileName().toLower(), QString("ger_da4.dbf"));
        QCOMPARE(test::columnOf(unopened->table, "g5"), g5);
        QCOMPARE(plant.tables.slotOf("ger_da4"), 0);
    }

    // The day collector: a load ends before a batch whose counter is 1 (and with one numbered
    // as a load's last), and at the end of the day: the open load gets its rows too.
    void dayCollectorEndsLoadsBeforeFirstBatches() {
        Plant plant;
        plant.insertDay("ds1000000");
        CollectorRun run = plant.run();
        const auto collected = 파일유무검사(run, kDay);
        QVERIFY(collected);
        QCOMPARE(QFileInfo(collected->table).fileName().toLower(), QString("octempsv.dbf"));
        QCOMPARE(test::columnOf(plant.tables.at("s_chul"), "g5"),
                 (QVariantList{0., 0., 1., 2., 3., 0., 0., 0., 1., 2., 3., 0., 0., 1., 2., 3.}));
        QCOMPARE(test::columnOf(plant.tables.at("s_chul"), "sg1")[1], QVariant(1000.));
        QCOMPARE(test::columnOf(plant.tables.at("s_chul"), "c4")[0], QVariant(0.));
        QCOMPARE(test::columnOf(plant.tables.at("s_chul"), "batch")[1], QVariant(22.));
        QCOMPARE(plant.tables.at("s_chul").recordCount(), 16);
        QCOMPARE(plant.dialogs.notices(),
                 (QStringList{"데이터 쿼리중...", "", "설정/계량/오차 합산 계산중", ""}));

        // Run again while the table is open under its name: the new rows replace it.
        QVERIFY(파일유무검사(run, kDay.addDays(1)));
        QCOMPARE(plant.tables.at("s_chul").recordCount(), 0);
    }

    void readFailureStops() {
        Plant plant;
        plant.exec("ALTER TABLE da1000000 RENAME TO gone");
        CollectorRun run = plant.run();
        QVERIFY(!파일유무검사3(run, kDay));
        QCOMPARE(plant.dialogs.shown(),
                 (QList<Shown>{{"데이터 읽기 실패", "2024.03.05일자계량", Icon::None}}));
        QVERIFY(!QFile::exists(plant.path("pdata/ger_da1.dbf")));
    }

    // Raw-material totals: every weighed record of the unit per day, whatever its load.
    void periodTotals() {
        Plant plant;
        plant.insertDay("ds1000000");
        plant.insertDay("ds1000000", kDay.addDays(2));
        plant.insert("ds1000000", kDay.addDays(9), {"08:00:00", 1, 1, 1}); // after the period
        CollectorRun run = plant.run();
        const auto collected = 파일유무검사2(run, kDay, kDay.addDays(3));
        QCOMPARE(plant.dialogs.shown(), QList<Shown>{});
        QVERIFY(collected);
        QCOMPARE(QFileInfo(collected->table).fileName().toLower(), QString("temps.dbf"));
        QCOMPARE(test::columnOf(plant.tables.at("s_chul1"), "DATE"), (QVariantList{kDay, kDay.addDays(2)}));
        QCOMPARE(test::columnOf(plant.tables.at("s_chul1"), "g1"), (QVariantList{6440., 6440.}));
        QCOMPARE(test::columnOf(plant.tables.at("s_chul1"), "m3"), (QVariantList{7., 7.}));
        QCOMPARE(test::columnOf(plant.tables.at("s_chul1"), "w4"), (QVariantList{0., 0.}));
        QCOMPARE(test::columnOf(plant.tables.at("s_chul1"), "bno")[0], QVariant("         1호기"));
        QCOMPARE(plant.tables.at("s_chul1").recordCount(), 2);
    }

    void periodWithoutWeighedRecords() {
        Plant plant;
        plant.insert("ds1000000", kDay, {"08:00:00", 1, 1000, 1000});
        plant.exec("DELETE FROM ds1000000 WHERE gubun = 1");
        CollectorRun run = plant.run();
        QVERIFY(!파일유무검사2(run, kDay, kDay.addDays(6)));
        QCOMPARE(plant.dialogs.shown(), (QList<Shown>{{"2024.03.05 ~ 2024.03.11 기간 데이터가 없습니다.",
                                                       "데이터없음", Icon::None}}));
        QVERIFY(!QFile::exists(plant.path("temps.dbf")) && !QFile::exists(plant.path("TEMPS.dbf")));
    }

    void connectionFailureStops() {
        Plant plant;
        plant.insertDay("da1000000");
        Settings broken = plant.settings();
        broken.qc.sqlite = plant.path("nowhere.sqlite");
        CollectorRun run = plant.run(broken);
        QVERIFY(!파일유무검사3(run, kDay));
        QCOMPARE(plant.dialogs.shown().size(), 1);
        QCOMPARE(plant.dialogs.shown()[0].title, QString("서버연결실패(1) 작업중지"));
    }
};

QTEST_GUILESS_MAIN(TestCollectors)
#include "tst_collectors.moc"
