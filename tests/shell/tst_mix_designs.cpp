#include "platform/db/statement.h"
#include "platform/db/values.h"
#include "platform/localtable/table.h"
#include "shell/mix_designs.h"
#include "shell/run_state.h"
#include "shell/schema.h"
#include "support/no_db_error.h"
#include "support/test_databases.h"

#include <QDir>
#include <QTest>

using namespace tovrel;

namespace {

void createSchema(const db::Connection& connection) {
    for (const QString& statement : schemaStatements(connection.dialect, SchemaPart::Qc))
        db::execute(connection, statement);
}

// A design row written the way other programs may have written it, msx text as given.
void insertRow(const db::Connection& c, const QString& corporation, const QString& msx, int code,
               double g25) {
    db::execute(
        c,
        QStringLiteral("INSERT INTO mdesign (%1, %2, msx, code, g25) VALUES (?, ?, ?, ?, ?)")
            .arg(db::quoteIdentifier(c.dialect, "법인코드"), db::quoteIdentifier(c.dialect, "공장코드")),
        {corporation, "001", msx, code, g25});
}

// "corporation msx/code=g25" of every row of the table, sorted here (a server's collation
// may order blanks differently): what a write left behind.
QStringList allRows(const db::Connection& c) {
    QSqlQuery query = db::execute(c, QStringLiteral("SELECT %1, msx, code, g25 FROM mdesign")
                                         .arg(db::quoteIdentifier(c.dialect, "법인코드")));
    QStringList rows;
    while (query.next())
        rows << QStringLiteral("%1 %2/%3=%4")
                    .arg(db::readText(query.value(0)), db::readText(query.value(1)))
                    .arg(db::readInt(query.value(2)))
                    .arg(db::readDouble(query.value(3)));
    rows.sort();
    return rows;
}

QList<int> codes(std::span<const MixDesign> designs) {
    QList<int> list;
    for (const MixDesign& design : designs)
        list << design.code;
    return list;
}

// A design whose every quantity differs, so that a swapped column shows.
MixDesign sampleDesign(int code) {
    MixDesign d;
    d.code = code;
    d.gmax = 25;
    d.hcgd = 240;
    d.slmp = 15;
    d.g25 = 901;
    d.g40 = 102;
    d.g19 = 77; // no entry box writes it: an add leaves it at the table's 0
    d.g13 = 13;
    d.sand = 803;
    d.sand2 = 204;
    d.cement = 305;
    d.cement2 = 46;
    d.cement3 = 37;
    d.cement4 = 8;
    d.water = 165.5;
    d.water2 = 12.5;
    d.adm = 3.5;
    d.adm1 = 1.25;
    d.adm2 = 0.75;
    d.adm3 = 0.5;
    d.adm4 = 0.25;
    d.adm5 = 0.15;
    d.adm6 = 0.05;
    d.gol1 = 7.1;
    return d;
}

} // namespace

class TestMixDesigns : public QObject {
    Q_OBJECT

    RunState m_state;

private slots:
    // The set of mix number 1 takes "001", "1" and " 1" alike, of this corporation and plant
    // only, ordered by code; mix numbers 2 and 10 stay out.
    void mixSetComparesNumbers_data() { test::addBackendRows(); }
    void mixSetComparesNumbers() {
        TOVREL_TEST_DATABASE(database);
        const db::Connection c = database.connection();
        createSchema(c);
        insertRow(c, "159", "001", 30, 1);
        insertRow(c, "159", "1", 10, 2);
        insertRow(c, "159", " 1", 20, 3);
        insertRow(c, "159", "002", 5, 4);
        insertRow(c, "159", "10", 6, 5);
        insertRow(c, "160", "001", 1, 6);

        const std::vector<MixDesign> set = readMixSet(c, m_state, 1);
        QCOMPARE(codes(set), (QList<int>{10, 20, 30}));
        QCOMPARE(set[1].msx, QStringLiteral(" 1"));
        QCOMPARE(set[1].g25, 3.0);
        QCOMPARE(set[1].법인코드, QStringLiteral("159"));
        QVERIFY(containsCode(set, 20));
        QVERIFY(!containsCode(set, 5)); // only under mix number 2
        QCOMPARE(codes(readMixSet(c, m_state, 2)), QList<int>{5});
        QVERIFY(readMixSet(c, m_state, 3).empty());
    }

    void findDesign_data() {
        QTest::addColumn<QList<int>>("setCodes");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("found"); // -1: none
        QTest::newRow("code in the set") << QList<int>{3, 7, 12} << 7 << 7;
        QTest::newRow("missing code takes the lowest") << QList<int>{3, 7, 12} << 8 << 3;
        QTest::newRow("empty set") << QList<int>{} << 7 << -1;
    }
    void findDesign() {
        QFETCH(QList<int>, setCodes);
        QFETCH(int, code);
        QFETCH(int, found);
        std::vector<MixDesign> set;
        for (const int c : setCodes)
            set.push_back(sampleDesign(c));
        const std::optional<MixDesign> design = tovrel::findDesign(set, code);
        QCOMPARE(design ? design->code : -1, found);
    }

    // An added design is stored under "001" with every entered column, no G3 of its own, and
    // is found again in its set; the same code again is refused, under mix 2 it is not.
    void addStoresThreeCharacterMixNumber_data() { test::addBackendRows(); }
    void addStoresThreeCharacterMixNumber() {
        TOVREL_TEST_DATABASE(database);
        const db::Connection c = database.connection();
        createSchema(c);
        const MixDesign entered = sampleDesign(12);
        TOVREL_VERIFY_NO_DB_ERROR(addMixDesign(c, m_state, 1, entered));

        const std::vector<MixDesign> set = readMixSet(c, m_state, 1);
        QCOMPARE(set.size(), std::size_t(1));
        MixDesign expected = entered;
        expected.법인코드 = "159";
        expected.공장코드 = "001";
        expected.msx = "001";
        expected.g19 = 0;
        QCOMPARE(set.front(), expected);

        QVERIFY(addMixDesign(c, m_state, 1, entered).has_value());
        TOVREL_VERIFY_NO_DB_ERROR(addMixDesign(c, m_state, 2, entered));
        QCOMPARE(allRows(c), (QStringList{"159 001/12=901", "159 002/12=901"}));
    }

    // A change reaches every row of the code whose msx is the mix number as a number, and
    // nothing else: not the other mix number, not the other corporation, not the keys.
    void changeNamesTheMixNumberByValue_data() { test::addBackendRows(); }
    void changeNamesTheMixNumberByValue() {
        TOVREL_TEST_DATABASE(database);
        const db::Connection c = database.connection();
        createSchema(c);
        insertRow(c, "159", "1", 12, 1);
        insertRow(c, "159", "001", 12, 2);
        insertRow(c, "159", "002", 12, 3);
        insertRow(c, "159", "001", 13, 4);
        insertRow(c, "160", "001", 12, 5);

        TOVREL_VERIFY_NO_DB_ERROR(changeMixDesign(c, m_state, 1, sampleDesign(12)));
        QCOMPARE(allRows(c), (QStringList{"159 001/12=901", "159 001/13=4", "159 002/12=3", "159 1/12=901",
                                          "160 001/12=5"}));
        const MixDesign changed = readMixSet(c, m_state, 1).front();
        QCOMPARE(changed.gol1, 7.1);
        QCOMPARE(changed.adm6, 0.05);
        QCOMPARE(changed.g19, 0.0);

        // A code that is not there changes nothing and is no failure.
        TOVREL_VERIFY_NO_DB_ERROR(changeMixDesign(c, m_state, 1, sampleDesign(99)));
        QCOMPARE(allRows(c).size(), 5);
    }

    void deleteNamesTheMixNumberByValue_data() { test::addBackendRows(); }
    void deleteNamesTheMixNumberByValue() {
        TOVREL_TEST_DATABASE(database);
        const db::Connection c = database.connection();
        createSchema(c);
        insertRow(c, "159", " 1", 12, 1);
        insertRow(c, "159", "001", 12, 2);
        insertRow(c, "159", "002", 12, 3);
        insertRow(c, "159", "001", 13, 4);
        insertRow(c, "160", "001", 12, 5);

        TOVREL_VERIFY_NO_DB_ERROR(deleteMixDesign(c, m_state, 1, 12));
        QCOMPARE(allRows(c), (QStringList{"159 001/13=4", "159 002/12=3", "160 001/12=5"}));
        TOVREL_VERIFY_NO_DB_ERROR(deleteMixDesign(c, m_state, 1, 12));
    }

    // Codes with quotes and Korean text travel as parameters, never as statement text.
    void plantCodesAreParameters_data() { test::addBackendRows(); }
    void plantCodesAreParameters() {
        TOVREL_TEST_DATABASE(database);
        const db::Connection c = database.connection();
        createSchema(c);
        RunState odd;
        odd.V_법인코드 = "1'5 \"솔\"";
        TOVREL_VERIFY_NO_DB_ERROR(addMixDesign(c, odd, 1, sampleDesign(4)));
        QCOMPARE(codes(readMixSet(c, odd, 1)), QList<int>{4});
        QVERIFY(readMixSet(c, m_state, 1).empty());
        TOVREL_VERIFY_NO_DB_ERROR(deleteMixDesign(c, odd, 1, 4));
        QVERIFY(allRows(c).isEmpty());
    }

    // The mix files: one per mix number that has designs, records in code order, with the
    // ratios worked out; mix numbers without designs get no file.
    void mixFilesPerMixNumber() {
        QTemporaryDir dir;
        MixDesign a = sampleDesign(20);
        a.msx = "001";
        MixDesign b = sampleDesign(8);
        b.msx = "1";
        b.water = 170;
        b.water2 = 0;
        b.cement = 340;
        b.cement2 = b.cement3 = b.cement4 = 0;
        b.g25 = 600;
        b.g40 = 400;
        b.g19 = 0;
        b.g13 = 0;
        b.sand = 700;
        b.sand2 = 300;
        MixDesign c = sampleDesign(5);
        c.msx = "002";
        const std::vector<MixDesign> designs{a, b, c};
        writeMixFiles(dir.path(), designs);

        QVERIFY(!QFile::exists(dir.filePath("mdesign3.dbf")));
        localtable::Table one(dir.filePath("mdesign1.dbf"));
        QCOMPARE(one.recordCount(), 2);
        QVERIFY(one.first());
        QCOMPARE(one.number(u"code"), 8.0);
        QCOMPARE(one.number(u"wc"), 50.0);
        QCOMPARE(one.number(u"sa"), 50.0);
        QCOMPARE(one.number(u"sand3"), 0.0);
        QVERIFY(one.next());
        QCOMPARE(one.number(u"code"), 20.0);
        QCOMPARE(one.number(u"adm3"), 0.5);
        QCOMPARE(one.number(u"water"), 165.5);
        QCOMPARE(localtable::Table(dir.filePath("mdesign2.dbf")).recordCount(), 1);
    }

    // The local mix design table keeps every column of the server row.
    void localMixDesignTableKeepsEveryColumn() {
        MixDesign design = sampleDesign(31);
        design.법인코드 = "159";
        design.공장코드 = "001";
        design.msx = "002";
        const localtable::TableData rows = mixDesignTableRows(std::vector<MixDesign>{design});
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.text(0, rows.fieldIndex(u"법인코드")), QStringLiteral("159"));
        QCOMPARE(rows.text(0, rows.fieldIndex(u"msx")), QStringLiteral("002"));
        for (const char* name :
             {"code", "gmax",  "hcgd",   "slmp",    "g25",     "g40",     "g19",   "g13",
              "sand", "sand2", "cement", "cement2", "cement3", "cement4", "water", "water2",
              "adm",  "adm1",  "adm2",   "adm3",    "adm4",    "adm5",    "adm6",  "gol1"})
            QVERIFY2(rows.number(0, rows.fieldIndex(QString::fromLatin1(name))).value_or(0) != 0, name);
        QCOMPARE(rows.number(0, rows.fieldIndex(u"adm6")), 0.05);
        QCOMPARE(rows.number(0, rows.fieldIndex(u"gol1")), 7.1);
    }
};

QTEST_GUILESS_MAIN(TestMixDesigns)
#include "tst_mix_designs.moc"
