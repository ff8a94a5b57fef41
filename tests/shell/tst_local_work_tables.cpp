#include "platform/db/statement.h"
#include "platform/localtable/table.h"
#include "platform/localtable/table_error.h"
#include "platform/paths/work_folder.h"
#include "shell/local_work_tables.h"
#include "shell/plant_init.h"
#include "shell/run_state.h"
#include "shell/schema.h"
#include "support/no_db_error.h"
#include "support/test_databases.h"

#include <QDir>
#include <QTest>

using namespace tovrel;
using localtable::LocalTables;
using localtable::Table;

namespace {

MixDesign design(const QString& corporation, const QString& msx, int code) {
    MixDesign d;
    d.법인코드 = corporation;
    d.공장코드 = "001";
    d.msx = msx;
    d.code = code;
    d.g25 = 900 + code;
    d.water = 170.5;
    return d;
}

// A plant whose unit 1 runs mix number 2, with designs of mix numbers 1 and 2 and of
// another corporation.
LocalWorkTableContents samplePlant() {
    LocalWorkTableContents contents;
    contents.법인코드 = "159";
    contents.공장코드 = "001";
    for (const int unit : {1, 2}) {
        UnitBasicData& data = contents.units[static_cast<std::size_t>(unit - 1)];
        for (const char* time : {"0000", "0800", "1700"}) {
            TimeBandRow band;
            band.time = time;
            band.smg1 = 2.25 * unit;
            band.ejs2g4 = 100;
            data.bands.push_back(band);
        }
        data.settings.sx = unit == 1 ? "2" : "5";
        data.settings.wqc = "QC";
        data.settings.w1w2 = "W1/W2";
        data.settings.lq1 = 100;
        data.settings.adm4 = 12;
        data.settings.spc_time = "47";
        data.rand.tolerances.g1 = 2.5;
        data.rand.tolerances.kan = 60;
        data.rand.increments.ead5 = 0.01;
        data.rand.increments.bno = 101;
        data.etc = {unit == 1 ? 1 : 0, 1, 2};
    }
    contents.designs = {design("159", "002", 11), design("159", "2", 12),  design("159", "001", 13),
                        design("160", "002", 14), design("159", " 2", 15), design("159", "012", 16)};
    return contents;
}

QList<int> visibleCodes(Table& table) {
    QList<int> codes;
    for (bool more = table.first(); more; more = table.next())
        codes << static_cast<int>(*table.number(u"code"));
    return codes;
}

} // namespace

class TestLocalWorkTables : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    QString dataFolder() const { return QDir(m_work.path()).filePath("data"); }

private slots:
    void init() {
        QDir(m_work.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_work.path()));
        createLocalWorkTables(dataFolder(), samplePlant());
    }

    // Every table in its slot under its alias, shared and buffered, found along the search
    // path; i_msx from the local pp1; slot 53 selected and filtered to the plant and i_msx,
    // and the filter follows a later change of i_msx.
    void dbOpenOpensEveryTable() {
        RunState state;
        LocalTables tables;
        db_open(tables, state, WorkFolder(m_work.path()));

        for (const LocalWorkTable& expected : localWorkTables()) {
            QVERIFY(tables.isOpen(expected.slot));
            QCOMPARE(tables.aliasOf(expected.slot), expected.alias);
            Table& table = tables.at(expected.slot);
            QVERIFY(table.isBuffered());
            QCOMPARE(table.mode(), localtable::OpenMode::Shared);
            QCOMPARE(QFileInfo(table.path()).absolutePath(), QFileInfo(dataFolder()).absoluteFilePath());
        }
        QCOMPARE(tables.aliasOf(53), QStringLiteral("mdesign"));
        QCOMPARE(QFileInfo(tables.at(53).path()).fileName(), QStringLiteral("시방배합.dbf"));
        QCOMPARE(state.i_msx, 2);
        QCOMPARE(tables.selected(), 53);
        QCOMPARE(visibleCodes(tables.current()), (QList<int>{11, 12, 15}));

        state.i_msx = 1;
        QCOMPARE(visibleCodes(tables.at(QStringLiteral("mdesign"))), QList<int>{13});
        state.i_msx = 12;
        QCOMPARE(visibleCodes(tables.at(53)), QList<int>{16});
        state.V_법인코드 = "160";
        state.i_msx = 2;
        QCOMPARE(visibleCodes(tables.at(53)), QList<int>{14});
    }

    // A second run opens every table afresh: edits left pending are gone, what another
    // opening committed in the meantime is read, i_msx follows it, slot 53 is selected again.
    void dbOpenTwiceReopensEveryTable() {
        RunState state;
        LocalTables tables;
        const WorkFolder work(m_work.path());
        db_open(tables, state, work);
        tables.at(75).first();
        tables.at(75).setValue(u"prt", 0);
        tables.select(77);
        {
            Table other(QDir(dataFolder()).filePath("pp1.dbf"), {.buffered = true});
            other.first();
            other.setValue(u"sx", "1");
            other.commit();
        }

        db_open(tables, state, work);
        QCOMPARE(state.i_msx, 1);
        QCOMPARE(tables.selected(), 53);
        QCOMPARE(visibleCodes(tables.current()), QList<int>{13});
        for (const LocalWorkTable& expected : localWorkTables())
            QVERIFY2(!tables.at(expected.slot).hasPendingChanges(), qPrintable(expected.name));
        tables.at(75).first();
        QCOMPARE(tables.at(75).number(u"prt"), 1.0);
    }

    // A missing file stops db_open before it changes anything, naming every missing file.
    void missingTablesAreNamed() {
        RunState state;
        LocalTables tables;
        const WorkFolder work(m_work.path());
        db_open(tables, state, work);
        tables.at(77).first();
        tables.at(77).setValue(u"lq1", 55);
        QVERIFY(QFile::remove(QDir(dataFolder()).filePath("rand2.dbf")));
        QVERIFY(QFile::remove(QDir(dataFolder()).filePath("시방배합.dbf")));
        state.i_msx = 7;

        try {
            db_open(tables, state, work);
            QFAIL("db_open ran without rand2 and 시방배합");
        } catch (const localtable::TableError& error) {
            QCOMPARE(error.kind(), localtable::TableErrorKind::NotFound);
            QVERIFY2(error.message().contains("rand2.dbf"), qPrintable(error.message()));
            QVERIFY2(error.message().contains("시방배합.dbf"), qPrintable(error.message()));
        }
        QCOMPARE(state.i_msx, 7);
        QVERIFY(tables.at(77).hasPendingChanges());
        QVERIFY(tables.isOpen(80));
    }

    // The screens that need the tables open them when pp1's slot is empty, and leave open
    // ones, pending edits and all, alone.
    void ensureOpensOnlyWhenNeeded() {
        RunState state;
        LocalTables tables;
        const WorkFolder work(m_work.path());
        QVERIFY(ensureLocalWorkTables(tables, state, work));
        QCOMPARE(state.i_msx, 2);
        tables.at(77).first();
        tables.at(77).setValue(u"w1w2", "W2");
        state.i_msx = 4;
        QVERIFY(!ensureLocalWorkTables(tables, state, work));
        QVERIFY(tables.at(77).hasPendingChanges());
        QCOMPARE(state.i_msx, 4);
    }

    // The created tables hold the plant: a pp record per band with the settings on the
    // first, one rand and one etc record, every design in the local mix design table.
    void createdTablesHoldThePlant() {
        Table pp2(QDir(dataFolder()).filePath("pp2.dbf"));
        QCOMPARE(pp2.recordCount(), 3);
        QVERIFY(pp2.first());
        QCOMPARE(pp2.text(u"법인코드"), QStringLiteral("159"));
        QCOMPARE(pp2.text(u"sx"), QStringLiteral("5"));
        QCOMPARE(pp2.text(u"w1w2"), QStringLiteral("W1/W2"));
        QCOMPARE(pp2.number(u"adm4"), 12.0);
        QCOMPARE(pp2.number(u"smg1"), 4.5);
        QCOMPARE(pp2.number(u"ejs2g4"), 100.0);
        QVERIFY(pp2.next());
        QCOMPARE(pp2.text(u"time"), QStringLiteral("0800"));
        QCOMPARE(pp2.text(u"sx"), QString());

        Table rand1(QDir(dataFolder()).filePath("rand1.dbf"));
        QCOMPARE(rand1.recordCount(), 1);
        rand1.first();
        QCOMPARE(rand1.number(u"g1"), 2.5);
        QCOMPARE(rand1.number(u"kan"), 60.0);
        QCOMPARE(rand1.number(u"ead5"), 0.01);
        QCOMPARE(rand1.number(u"bno"), 101.0);
        Table etc2(QDir(dataFolder()).filePath("etc2.dbf"));
        etc2.first();
        QCOMPARE(etc2.number(u"admult1"), 2.0);

        Table designs(QDir(dataFolder()).filePath("시방배합.dbf"));
        QCOMPARE(designs.recordCount(), 6);
        QCOMPARE(Table(QDir(dataFolder()).filePath("ds_data2.dbf")).recordCount(), 0);

        // A unit without bands still gets the record of its settings.
        LocalWorkTableContents bare = samplePlant();
        bare.units[0].bands.clear();
        createLocalWorkTables(dataFolder(), bare);
        Table pp1(QDir(dataFolder()).filePath("pp1.dbf"));
        QCOMPARE(pp1.recordCount(), 1);
        pp1.first();
        QCOMPARE(pp1.text(u"sx"), QStringLiteral("2"));
    }

    // From a server that was just initialised for the plant to local tables db_open takes.
    void localTablesFromTheServer_data() { test::addBackendRows(); }
    void localTablesFromTheServer() {
        TOVREL_TEST_DATABASE(database);
        const db::Connection c = database.connection();
        for (const QString& statement : schemaStatements(c.dialect, SchemaPart::Qc))
            db::execute(c, statement);
        RunState state;
        initialisePlant(c, state);
        TOVREL_VERIFY_NO_DB_ERROR(addMixDesign(c, state, 1, design("159", {}, 21)));
        TOVREL_VERIFY_NO_DB_ERROR(addMixDesign(c, state, 3, design("159", {}, 22)));

        const QString work = database.folder() + "/work";
        createLocalWorkTables(work + "/data", readLocalWorkTableContents(c, state));
        LocalTables tables;
        db_open(tables, state, WorkFolder(work));
        QCOMPARE(state.i_msx, 1);
        QCOMPARE(visibleCodes(tables.current()), QList<int>{21});
        tables.at(77).first();
        QCOMPARE(tables.at(77).text(u"wqc"), QStringLiteral("QC"));
        QCOMPARE(tables.at(77).recordCount(), 2);
        tables.at(79).first();
        QVERIFY(tables.at(79).number(u"g1").value_or(0) > 0);
    }
};

QTEST_GUILESS_MAIN(TestLocalWorkTables)
#include "tst_local_work_tables.moc"
