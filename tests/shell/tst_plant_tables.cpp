/*
 * Checks how a plant's per-unit settings tables are read, saved, copied between units and first
 * filled. Each database test opens its database, creates the schema, puts rows in with plain
 * inserts, calls the functions under test and then compares what the tables hold. Results come
 * back either through the typed reads or through rawRows, which asks for columns by name and so
 * does not depend on the mapping being tested. Band values are computed from a base and the
 * column's place, so a wrong number tells which row and column it came from.
 */
#include "platform/db/statement.h"
#include "platform/db/values.h"
#include "shell/plant_init.h"
#include "shell/plant_tables.h"
#include "shell/run_state.h"
#include "shell/schema.h"
#include "shell/time_band.h"
#include "support/no_db_error.h"
#include "support/test_databases.h"

#include <QTest>

using namespace tovrel;

namespace {

// The order here fixes the test values: insertBand and bandValue both use a name's place in this
// list. With base 20, smg1 is 20.00, smg3 is 20.02 and hoy2, the last of thirty, is 20.29, so
// bases one or more apart never give the same number twice.
const QStringList kBandNumbers{"smg1",   "smg2",   "smg3",   "smg4",   "sms1",   "sms2",   "sms3",   "ejg1s1",
                               "ejg1s2", "ejg1s3", "ejg2s1", "ejg2s2", "ejg2s3", "ejg3s1", "ejg3s2", "ejg4s1",
                               "ejg4s2", "ejs1g1", "ejs1g2", "ejs1g3", "ejs1g4", "ejs2g1", "ejs2g2", "ejs2g3",
                               "ejs2g4", "ejs3g1", "ejs3g2", "ejs3g3", "hoy1",   "hoy2"};
// These eight columns are left alone both by a copy between units and by a save of one band. The
// other 22 numbers plus time must match editedBandColumns(), which the copy test compares name by
// name and in order.
const QStringList kNotCopied{"smg4", "ejg3s1", "ejg3s2", "ejg4s1", "ejg4s2", "ejs1g4", "ejs2g4", "hoy2"};
// The two halves of a rand row, kept as separate lists because each half has its own update.
// Neither update may write a column of the other list.
const QStringList kTolerances{"g1", "g2", "g3", "g4",  "g5",  "s1",  "s2",  "s3",  "c1", "c2",
                              "c3", "w1", "w2", "ad1", "ad2", "ad3", "ad4", "ad5", "kan"};
const QStringList kIncrements{"eg1", "eg2", "eg3", "eg4",  "eg5",  "es1",  "es2",  "es3",  "ec1", "ec2",
                              "ec3", "ew1", "ew2", "ead1", "ead2", "ead3", "ead4", "ead5", "bno"};

// Runs the statements one by one in the order given. It has to come before the first insert of a
// test, since the helpers below expect the tables to exist.
void createSchema(const db::Connection& c) {
    for (const QString& statement : schemaStatements(c.dialect, SchemaPart::Qc))
        db::execute(c, statement);
}

// The key columns have Korean names, so names are quoted in the manner of the connection's own
// dialect and the same test text serves every backend.
QString q(const db::Connection& c, const QString& name) {
    return db::quoteIdentifier(c.dialect, name);
}

// A row written the way the plant's own tools write it, column by column.
void insertRaw(const db::Connection& c, const QString& table, const QString& corporation,
               const QStringList& columns, const QVariantList& values) {
    // Names and placeholders grow together, the two key columns first, so the values must follow
    // in the same order: corporation, plant, then one for each entry of `columns`. A column that
    // is not named is left to the table.
    QStringList names{q(c, "법인코드"), q(c, "공장코드")};
    QStringList marks{"?", "?"};
    for (const QString& column : columns) {
        names << q(c, column);
        marks << "?";
    }
    // The table name goes into the statement as it stands, while all values are bound. The plant
    // is fixed at 001; only the corporation varies, which is how the tests make rows that must
    // stay untouched.
    db::execute(
        c, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(", "), marks.join(", ")),
        QVariantList{corporation, "001"} + values);
}

// A band row of this plant: every number `base` + its place in kBandNumbers / 100.
void insertBand(const db::Connection& c, const QString& table, const QString& time, double base,
                const QString& corporation = "159") {
    QVariantList values{time};
    for (int i = 0; i < kBandNumbers.size(); ++i)
        values << base + i / 100.0;
    insertRaw(c, table, corporation, QStringList{"time"} + kBandNumbers, values);
}

// Uses the same sum as insertBand, so the expected double is the one that was stored. The name
// must be in kBandNumbers: for an unknown one indexOf gives -1 and the result would be base -
// 0.01.
double bandValue(double base, const QString& column) {
    return base + kBandNumbers.indexOf(column) / 100.0;
}

// The values of `columns` of every row of a table, in identity order where it has one.
QList<QVariantList> rawRows(const db::Connection& c, const QString& table, const QStringList& columns,
                            const QString& order = {}) {
    QStringList names;
    for (const QString& column : columns)
        names << q(c, column);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(names.join(", "), table);
    // Without an order the server may return rows in any sequence, so callers leave it out only
    // where the table holds a single row. There is no filter on corporation either: rows of other
    // corporations are part of the result.
    if (!order.isEmpty()) sql += " ORDER BY " + order;
    QSqlQuery query = db::execute(c, sql);
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant value = query.value(i);
            // Only time and sx are compared as text. Everything else is read as a double, so an
            // integer column and a decimal one compare alike, and expected lists are written as
            // 45.0 or 9.0.
            const bool isText = columns[i] == "time" || columns[i] == "sx";
            row << (isText ? QVariant(db::readText(value)) : QVariant(db::readDouble(value)));
        }
        rows << row;
    }
    return rows;
}

// The expected counterpart of a rawRows row. The time is used only if `columns` asks for it, so
// callers that list numbers alone may pass an empty one.
QVariantList band(const QString& time, double base, const QStringList& columns) {
    QVariantList row;
    for (const QString& column : columns)
        row << (column == "time" ? QVariant(time) : QVariant(bandValue(base, column)));
    return row;
}

} // namespace

// Qt Test runs the slot named like a test plus _data before it, and the test body once for each
// row added there, so both names of a pair must change together. The default-constructed state has
// to stand for corporation 159 and plant 001, because the helpers write their rows under those
// keys.
class TestPlantTables : public QObject {
    Q_OBJECT

    RunState m_state;

private slots:
    void tableNameComesFromTheUnit() {
        QCOMPARE(plantTableName(PlantTable::Pp, 1), QStringLiteral("pp1"));
        QCOMPARE(plantTableName(PlantTable::Rand, 2), QStringLiteral("rand2"));
        QCOMPARE(plantTableName(PlantTable::Etc, 2), QStringLiteral("etc2"));
        // One unit too high and one too low: a unit outside 1 and 2 throws instead of giving a
        // name.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, plantTableName(PlantTable::Pp, 3));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, plantTableName(PlantTable::Etc, 0));
    }

    // Bands come in identity order whatever their times, with every band column under its
    // own name; the settings come from the first row only.
    void readsBandsAndSettings_data() { test::addBackendRows(); }
    void readsBandsAndSettings() {
        TOVREL_TEST_DATABASE(database);
        const db::Connection c = database.connection();
        createSchema(c);
        // The times are chosen so that no sorting by time gives the insertion order 0900, 600,
        // 1200: as numbers 600 would come first, as text it would come last. This first row also
        // names no band numbers, which must then read as 0.
        insertRaw(c, "pp1", "159", {"time", "sx", "wqc", "w1w2", "lq1", "lq2", "sand3", "adm4", "wchk"},
                  {"0900", "2", "W1", "W1   ", 85, 15, 7, 4, "1"});
        insertBand(c, "pp1", "600", 20);
        insertBand(c, "pp1", "0000", 90, "160");
        insertBand(c, "pp1", "1200", 30);

        const std::vector<TimeBandRow> bands = readTimeBands(c, m_state, 1);
        QCOMPARE(bands.size(), std::size_t(3));
        QCOMPARE(bands[0].time, QStringLiteral("0900"));
        QCOMPARE(bands[1].time, QStringLiteral("600"));
        QCOMPARE(bands[2].time, QStringLiteral("1200"));
        // Only the rising order is checked, not the distance, since the other corporation's row
        // was inserted between these.
        QVERIFY(bands[0].identity_column < bands[1].identity_column);
        QVERIFY(bands[1].identity_column < bands[2].identity_column);
        QCOMPARE(bands[0].smg1, 0.0);
        QCOMPARE(bands[1].smg3, bandValue(20, "smg3"));
        QCOMPARE(bands[1].ejg2s3, bandValue(20, "ejg2s3"));
        QCOMPARE(bands[1].ejg4s2, bandValue(20, "ejg4s2"));
        QCOMPARE(bands[1].ejs1g4, bandValue(20, "ejs1g4"));
        QCOMPARE(bands[2].ejs3g2, bandValue(30, "ejs3g2"));
        QCOMPARE(bands[2].hoy1, bandValue(30, "hoy1"));
        QCOMPARE(bands[2].hoy2, bandValue(30, "hoy2"));

        const std::optional<PpSettings> settings = readPpSettings(c, m_state, 1);
        QVERIFY(settings);
        QCOMPARE(settings->sx, QStringLiteral("2"));
        QCOMPARE(settings->mixNumber(), 2);
        QCOMPARE(settings->wqc, QStringLiteral("W1"));
        // The trailing blanks are part of the stored value and must survive the read.
        QCOMPARE(settings->w1w2, QStringLiteral("W1   "));
        QCOMPARE(settings->lq1, 85.0);
        QCOMPARE(settings->lq2, 15.0);
        QCOMPARE(settings->sand3, 7.0);
        QCOMPARE(settings->adm4, 4.0);
        QCOMPARE(settings->wchk, QStringLiteral("1"));
        QCOMPARE(settings->spcTime(), 47); // blank

        // Absence shows in two ways: a list of bands comes back empty, a single row comes back as
        // an empty optional. Here unit 2 has no pp row at all, and unit 1 has neither a rand nor
        // an etc row.
        QVERIFY(readTimeBands(c, m_state, 2).empty());
        QVERIFY(!readPpSettings(c, m_state, 2));
        QVERIFY(!readRand(c, m_state, 1));
        QVERIFY(!readEtc(c, m_state, 1));
    }

    // Saving one band row writes the editor's columns of that row and nothing else: not the
    // columns the editor has no box for, not the settings, not the other rows or units.
    void bandSaveTouchesOneRow_data() { test::addBackendRows(); }
    void bandSaveTouchesOneRow() {
        TOVREL_TEST_DATABASE(database);
        const db::Connection c = database.connection();
        createSchema(c);
        insertBand(c, "pp1", "0000", 10);
        insertBand(c, "pp1", "0600", 20);
        insertBand(c, "pp2", "0000", 30);
        // Sets a value in both rows that the band save has no business with, so that a save
        // reaching into the settings would show.
        db::execute(c, "UPDATE pp1 SET sx = '3'");
        const std::vector<TimeBandRow> before = readTimeBands(c, m_state, 1);

        TimeBandRow entered;
        // The identity names the row to save. The time cannot, as it is itself one of the edited
        // values and changes here from 0600 to 0730.
        entered.identity_column = before[1].identity_column;
        entered.time = "0730";
        // Three of these are written by a save (smg1, ejs3g3, hoy1) and three are not (smg4,
        // ejs2g4, hoy2). Giving all six 55.5 shows that the latter are ignored even when the
        // caller fills them.
        for (double TimeBandRow::*member : {&TimeBandRow::smg1, &TimeBandRow::smg4, &TimeBandRow::ejs3g3,
                                            &TimeBandRow::ejs2g4, &TimeBandRow::hoy1, &TimeBandRow::hoy2})
            entered.*member = 55.5;
        TOVREL_VERIFY_NO_DB_ERROR(updateTimeBand(c, m_state, 1, entered));

        const std::vector<TimeBandRow> after = readTimeBands(c, m_state, 1);
        QCOMPARE(after[0], before[0]);
        // Starts from the row as it was, so the unwritten columns keep their values: smg4 stays
        // 20.03 and hoy2 20.29. The edited ones left at zero in `entered` must become 0, because a
        // save writes its whole set of columns and not just the changed ones.
        TimeBandRow expected = before[1];
        expected.time = "0730";
        for (double TimeBandRow::*member :
             {&TimeBandRow::smg2, &TimeBandRow::smg3, &TimeBandRow::sms1, &TimeBandRow::sms2,
              &TimeBandRow::sms3, &TimeBandRow::ejg1s1, &TimeBandRow::ejg1s2, &TimeBandRow::ejg1s3,
              &TimeBandRow::ejg2s1, &TimeBandRow::ejg2s2, &TimeBandRow::ejg2s3, &TimeBandRow::ejs1g1,
              &TimeBandRow::ejs1g2, &TimeBandRow::ejs1g3, &TimeBandRow::ejs2g1, &TimeBandRow::ejs2g2,
              &TimeBandRow::ejs2g3, &TimeBandRow::ejs3g1, &TimeBandRow::ejs3g2})
            expected.*member = 0;
        expected.smg1 = expected.ejs3g3 = expected.hoy1 = 55.5;
        QCOMPARE(after[1], expected);
        QCOMPARE(readPpSettings(c, m_state, 1)->sx, QStringLiteral("3"));
        const QStringList everyBandColumn = QStringList{"time"} + kBandNumbers;
        QCOMPARE(rawRows(c, "pp2", everyBandColumn), QList<QVariantList>{band("0000", 30, everyBandColumn)});
    }

    // Rows are paired by position: five rows copied onto three fill the three with the first
    // three, three copied onto five leave the last two; only band columns travel.
    void bandCopyPairsRowsByPosition_data() { test::addBackendRows(); }
    void bandCopyPairsRowsByPosition() {
        TOVREL_TEST_DATABASE(database);
        const db::Connection c = database.connection();
        createSchema(c);
        const QStringList sourceTimes{"0000", "0600", "0900", "1300", "1800"};
        // Source bases are 10 to 50 and target bases 100 to 300, so each number found later tells
        // which unit and row it belonged to.
        for (int i = 0; i < 5; ++i)
            insertBand(c, "pp1", sourceTimes[i], 10 * (i + 1));
        for (int i = 0; i < 3; ++i)
            insertBand(c, "pp2", QStringLiteral("%1").arg(700 + i), 100 * (i + 1));
        // Fourth in identity order in the target table. A pairing that forgot the corporation
        // would fill it from the fourth source row, base 40, instead of leaving 900.
        insertBand(c, "pp2", "0000", 900, "160");
        db::execute(c, "UPDATE pp2 SET sx = '4'");

        QVERIFY(copyTimeBands(c, m_state, 1, 2).empty());
        const QStringList copied = QStringList{"time"} + [] {
            QStringList names = kBandNumbers;
            for (const QString& name : kNotCopied)
                names.removeAll(name);
            return names;
        }();
        QCOMPARE(copied, editedBandColumns());
        const QString byIdentity = "identity_column";
        QList<QVariantList> expected;
        for (int i = 0; i < 3; ++i)
            expected << band(sourceTimes[i], 10 * (i + 1), copied);
        expected << band("0000", 900, copied); // the other corporation's row
        QCOMPARE(rawRows(c, "pp2", copied, byIdentity), expected);
        // The columns that do not travel still carry the target's own bases, for example smg4 at
        // 100.03 in the first row. The other corporation's row is cut off by mid().
        QList<QVariantList> kept;
        for (int i = 0; i < 3; ++i)
            kept << band({}, 100 * (i + 1), kNotCopied);
        QCOMPARE(rawRows(c, "pp2", kNotCopied, byIdentity).mid(0, 3), kept);
        QCOMPARE(readPpSettings(c, m_state, 2)->sx, QStringLiteral("4"));

        // Unit 2's three rows now carry the bands of unit 1's first three, so the way back gives
        // those three again, while the unpaired rows keep bases 40 and 50.
        QVERIFY(copyTimeBands(c, m_state, 2, 1).empty());
        const QList<QVariantList> unit1 = rawRows(c, "pp1", copied, byIdentity);
        QCOMPARE(unit1.size(), 5);
        QCOMPARE(unit1.mid(0, 3), expected.mid(0, 3));
        QCOMPARE(unit1[3], band("1300", 40, copied));
        QCOMPARE(unit1[4], band("1800", 50, copied));
    }

    // The two rand updates each touch their own columns only, in the unit's table only.
    void toleranceAndIncrementUpdatesAreSeparate_data() { test::addBackendRows(); }
    void toleranceAndIncrementUpdatesAreSeparate() {
        TOVREL_TEST_DATABASE(database);
        const db::Connection c = database.connection();
        createSchema(c);
        // Every column starts at 9 in both tables, so a column that an update writes shows even
        // when the new value is 0.
        const QStringList all = kTolerances + kIncrements;
        for (const char* table : {"rand1", "rand2"})
            insertRaw(c, table, "159", all, QVariantList(all.size(), 9));

        Tolerances tolerances;
        tolerances.g1 = 2.5;
        tolerances.g4 = 1.5;
        tolerances.ad5 = 3.5;
        tolerances.kan = 45;
        TOVREL_VERIFY_NO_DB_ERROR(updateTolerances(c, m_state, 2, tolerances));
        RandRow rand2 = *readRand(c, m_state, 2);
        QCOMPARE(rand2.tolerances, tolerances);
        QCOMPARE(rawRows(c, "rand2", kIncrements),
                 QList<QVariantList>{QVariantList(kIncrements.size(), 9.0)});
        // Reads by column name, because a field mapped to the wrong column in both the write and
        // the typed read would still pass the comparison above. The s2 that was never set is 0 and
        // no longer 9: an update writes all of its half.
        QCOMPARE(rawRows(c, "rand2", {"g1", "g4", "ad5", "kan", "s2"}),
                 (QList<QVariantList>{{2.5, 1.5, 3.5, 45.0, 0.0}}));

        Increments increments;
        increments.eg1 = 5;
        increments.ew2 = 0.5;
        increments.ead1 = 0.02;
        increments.bno = 101;
        TOVREL_VERIFY_NO_DB_ERROR(updateIncrements(c, m_state, 2, increments));
        rand2 = *readRand(c, m_state, 2);
        QCOMPARE(rand2.increments, increments);
        // The second update must leave the result of the first in place, not just the starting
        // values.
        QCOMPARE(rand2.tolerances, tolerances);
        QCOMPARE(rawRows(c, "rand2", {"eg1", "ew2", "ead1", "bno", "es3"}),
                 (QList<QVariantList>{{5.0, 0.5, 0.02, 101.0, 0.0}}));
        QCOMPARE(rawRows(c, "rand1", all), QList<QVariantList>{QVariantList(all.size(), 9.0)});
    }

    // The print mode goes to the unit's etc row; the mix number to the first pp row only.
    void printModeAndMixNumber_data() { test::addBackendRows(); }
    void printModeAndMixNumber() {
        TOVREL_TEST_DATABASE(database);
        const db::Connection c = database.connection();
        createSchema(c);
        for (const char* table : {"etc1", "etc2"})
            insertRaw(c, table, "159", {"prt", "admult", "admult1"}, {0, 2, 3});
        insertRaw(c, "etc2", "160", {"prt", "admult", "admult1"}, {0, 0, 0});
        TOVREL_VERIFY_NO_DB_ERROR(setPrintMode(c, m_state, 2, 1));
        QCOMPARE(*readEtc(c, m_state, 2), (EtcRow{1, 2, 3}));
        QCOMPARE(readEtc(c, m_state, 1)->prt, 0);
        // Sorted by prt, the untouched row of the other corporation comes first with 0 and the
        // changed one second with 1.
        QCOMPARE(rawRows(c, "etc2", {"prt"}, "prt"), (QList<QVariantList>{{0.0}, {1.0}}));

        for (const char* time : {"0000", "0600", "1200"})
            insertBand(c, "pp1", time, 1);
        db::execute(c, "UPDATE pp1 SET sx = '1'");
        insertBand(c, "pp1", "0000", 1, "160");
        // The other corporation's row is inserted after the general update and then gets its own
        // 8, so in identity order the column reads 1, 1, 1, 8 before the call and 5, 1, 1, 8 after
        // it.
        db::execute(c, QStringLiteral("UPDATE pp1 SET sx = '8' WHERE %1 = '160'").arg(q(c, "법인코드")));
        TOVREL_VERIFY_NO_DB_ERROR(setCurrentMixNumber(c, m_state, 1, 5));
        QCOMPARE(rawRows(c, "pp1", {"sx"}, "identity_column"),
                 (QList<QVariantList>{{"5"}, {"1"}, {"1"}, {"8"}}));
        QCOMPARE(readPpSettings(c, m_state, 1)->mixNumber(), 5);
        // A mix number out of range is reported by an exception, like an unknown unit, and not
        // through the returned database error.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, (void)setCurrentMixNumber(c, m_state, 1, 10));
    }

    // Reads kept for a run (the print pipeline's, one a batch line) see every change made
    // between two of them, and a read left unfinished keeps no write from committing.
    void keptReadsSeeEachChange_data() { test::addBackendRows(); }
    void keptReadsSeeEachChange() {
        TOVREL_TEST_DATABASE(database);
        const db::Connection c = database.connection();
        createSchema(c);
        insertRaw(c, "etc1", "159", {"prt", "admult", "admult1"}, {0, 2, 3});
        for (const char* time : {"0000", "1200"})
            insertBand(c, "pp1", time, 1);
        // Bound to the connection and unit once, while the state is handed over with each call.
        // Both reads are made before any change, so that results kept from the first call would
        // show as stale later.
        PlantSettingsReads reads(c, 1);
        QCOMPARE(*reads.etc(m_state), (EtcRow{0, 2, 3}));
        QCOMPARE(reads.pp(m_state).bands.size(), 2u);

        TOVREL_VERIFY_NO_DB_ERROR(setPrintMode(c, m_state, 1, 1));
        TOVREL_VERIFY_NO_DB_ERROR(setCurrentMixNumber(c, m_state, 1, 7));
        insertBand(c, "pp1", "1800", 2);
        QCOMPARE(*reads.etc(m_state), (EtcRow{1, 2, 3}));
        const PpRows pp = reads.pp(m_state);
        QCOMPARE(pp.settings->mixNumber(), 7);
        QCOMPARE(pp.bands.size(), 3u);
        QCOMPARE(pp.bands[2].time, QStringLiteral("1800"));
        QCOMPARE(pp.bands[2].smg1, bandValue(2, "smg1"));
        // The kept read must give exactly what a separate read of the same rows gives, in the same
        // order.
        QCOMPARE(pp.bands, readTimeBands(c, m_state, 1));
    }

    // A new plant gets what it needs once; rows that exist are kept; every batch time of the
    // day lies in the new plant's band.
    void plantInitialisationAddsWhatIsMissing_data() { test::addBackendRows(); }
    void plantInitialisationAddsWhatIsMissing() {
        TOVREL_TEST_DATABASE(database);
        const db::Connection c = database.connection();
        createSchema(c);
        insertRaw(c, "etc1", "159", {"prt", "admult", "admult1"}, {1, 4, 4});
        insertRaw(c, "rand1", "160", {"kan"}, {20});

        // The result lists what was added, unit by unit and the headers last. Here etc1 is missing
        // from it because this plant already has that row, while rand1 is in it although the table
        // is not empty: its one row belongs to corporation 160.
        QCOMPARE(initialisePlant(c, m_state),
                 (QStringList{"pp1", "rand1", "pp2", "rand2", "etc2", "headers"}));
        // A second run finds everything in place and adds nothing, so the call can be repeated.
        QCOMPARE(initialisePlant(c, m_state), QStringList{});

        // The item names a new plant starts with: the grid's captions and real densities.
        QSqlQuery headers = db::execute(c, "SELECT g1, ad4, spare1, spare4, s1m, s2m, g1m FROM headers");
        QVERIFY(headers.next());
        QCOMPARE(headers.value(0).toString(), QStringLiteral("G1"));
        QCOMPARE(headers.value(1).toString(), QStringLiteral("AD4"));
        QCOMPARE(headers.value(2).toString(), QStringLiteral("슬럼프예측1"));
        QCOMPARE(headers.value(3).toString(), QStringLiteral("SPARE4"));
        QCOMPARE(headers.value(4).toDouble(), 2.60);
        QCOMPARE(headers.value(5).toDouble(), 2.60);
        QCOMPARE(headers.value(6).toDouble(), 2.65);
        // Exactly one row of item names, also after the second run.
        QVERIFY(!headers.next());

        // The existing row keeps its 1, 4, 4 and is not reset to starting values.
        QCOMPARE(*readEtc(c, m_state, 1), (EtcRow{1, 4, 4}));
        QCOMPARE(readEtc(c, m_state, 2)->prt, 0);
        for (const int unit : {1, 2}) {
            const RandRow rand = *readRand(c, m_state, unit);
            QVERIFY(rand.tolerances.g1 > 0 && rand.tolerances.kan > 6);
            QVERIFY(rand.increments.ew1 > 0 && rand.increments.ead1 > 0);
            const std::vector<TimeBandRow> bands = readTimeBands(c, m_state, unit);
            QStringList times;
            for (const TimeBandRow& row : bands)
                times << row.time;
            // Position 0 for midnight, morning and the last minute of the day means that the first
            // band covers them all.
            for (const QString batchTime : {"00:00", "07:30", "23:59"})
                QCOMPARE(findTimeBand(times, batchTime), std::optional<std::size_t>(0));
            const PpSettings settings = *readPpSettings(c, m_state, unit);
            QCOMPARE(settings.mixNumber(), 1);
            QCOMPARE(settings.wqc, QStringLiteral("QC"));
        }
        QCOMPARE(rawRows(c, "rand1", {"kan"}, "kan").size(), 2); // the other corporation's row stays
    }
};

// Provides a main with a QCoreApplication, so the tests run without a display. The moc output is
// included after it because a class with Q_OBJECT defined in a .cpp file needs its generated code
// in the same translation unit.
QTEST_GUILESS_MAIN(TestPlantTables)
#include "tst_plant_tables.moc"
