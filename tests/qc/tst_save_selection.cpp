/*
 * Checks what a save of truck rows writes back: which rows count as entered, how times and
 * moisture are converted, and what the statements do on real tables. The first tests call the
 * selection and time helpers directly. The later ones build a row with truckAt, turn it into an
 * update, a delete and an insert through saveStatements, and compare the bound values. The last
 * test runs those statements against two databases, the update on one and the delete followed by
 * the insert on the other, then reads the tables back.
 */
#include "qc/save_selection.h"

#include "platform/db/statement.h"
#include "shell/schema.h"
#include "support/optional_to_string.h"
#include "support/test_databases.h"

#include <QSqlQuery>
#include <QTest>

using namespace tovrel;
using namespace tovrel::qc;
using Number = std::optional<double>;

// Lets the enum be held in a QVariant, as the data column of moistureBackInTenths needs. The macro
// specialises a Qt template, so it stands at global scope with the full type name.
Q_DECLARE_METATYPE(tovrel::qc::MoistureOrigin)

namespace {

// Passed to saveStatements as the work date, and also the date truckAt gives its rows unless a
// test changes it.
const QDate kWorkDate(2024, 3, 5);

// Builds a complete row whose ssms1 is in percent, so 4.37 here is expected as 43.7 after saving.
// moistureOrigin keeps its default, which must act as a measured reading for that to hold. spare2
// to spare4 stay unset on purpose.
TruckRow truckAt(const QString& time) {
    TruckRow row;
    row.date = kWorkDate;
    row.time = time;
    row.bn = "0042";
    row.cn = "7788";
    row.sno = 2524;
    row.type = "25-24-150";
    row.m3 = 6.0;
    row.s1 = 2400;
    row.g1 = 2700;
    row.w1 = 480;
    row.c1 = 1440;
    row.ad1 = 9.6;
    row.sms1 = 4.2;
    row.ssms1 = 4.37;
    row.spare1 = "18";
    row.n28t = 27;
    row.bp = 2;
    return row;
}

} // namespace

class SaveSelectionTest : public QObject {
    Q_OBJECT

private slots:
    // The stored text is compared by its first three characters with "0.0".
    void spareEntered_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("entered");
        QTest::newRow("0.0") << "0.0" << false;
        // The prefix decides, not the number: 0.05 is above zero but begins with "0.0", so it does
        // not count.
        QTest::newRow("0.05") << "0.05" << false;
        QTest::newRow("0.00 padded") << "0.00      " << false;
        QTest::newRow("blank") << "     " << false;
        QTest::newRow("empty") << "" << false;
        // Too short to match "0.0", so a plain zero counts as an entry, with or without padding.
        QTest::newRow("0") << "0" << true;
        QTest::newRow("0 padded") << "0         " << true;
        QTest::newRow("1.0") << "1.0" << true;
        QTest::newRow("10") << "10" << true;
        QTest::newRow("0.1") << "0.1" << true;
        QTest::newRow("text") << "NG" << true;
    }
    void spareEntered() {
        QFETCH(QString, stored);
        QFETCH(bool, entered);
        QCOMPARE(isEnteredSpare(stored), entered);
    }

    void rowEntered_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("entered");
        // An empty column name tells rowEntered to leave the row untouched.
        QTest::newRow("nothing") << "" << QVariant() << false;
        // n28c on its own does not make a row worth saving, whatever its value.
        QTest::newRow("predicted strength only") << "n28c" << QVariant(24.5) << false;
        QTest::newRow("test strength 18") << "n28t" << QVariant(18.0) << true;
        // Zero means different things by column: a test strength of 0 is no entry, while the text
        // "0" in a spare column is one.
        QTest::newRow("test strength 0") << "n28t" << QVariant(0.0) << false;
        QTest::newRow("spare4 0") << "spare4" << QVariant("0") << true;
        QTest::newRow("spare2 0.05") << "spare2" << QVariant("0.05") << false;
        QTest::newRow("spare3 1.0") << "spare3" << QVariant("1.0") << true;
    }
    void rowEntered() {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(bool, entered);
        TruckRow row;
        // The result is checked so that a column name setValue does not accept fails here, instead
        // of quietly testing a blank row.
        if (!column.isEmpty()) QVERIFY(row.setValue(column, value));
        QCOMPARE(isEntered(row), entered);
    }

    void selectionKeepsOrder() {
        // Row 0 holds a "0.0" and row 2 nothing, so both drop out; row 1 qualifies by n28t and row
        // 3 by spare2. Rows 0 and 2 have no time set, so picking one by mistake would add an extra
        // element to the list.
        std::vector<TruckRow> rows(4);
        rows[0].spare1 = "0.0";
        rows[1].n28t = 30;
        rows[1].time = "08:10:00";
        rows[3].spare2 = "12";
        rows[3].time = "08:30:00";
        QStringList times;
        for (const TruckRow& row : selectEntered(rows))
            times.append(row.time);
        QCOMPARE(times, (QStringList{"08:10:00", "08:30:00"}));
    }

    void copyTime_data() {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("copy");
        QTest::newRow("hh:mm:ss") << "14:30:12"
                                  << "14:30:12";
        QTest::newRow("hhmmss") << "143012"
                                << "14:30:12";
        QTest::newRow("padded hhmmss") << " 143012  "
                                       << "14:30:12";
        // Only a collector's six-digit time is rewritten; anything else is not mangled.
        QTest::newRow("hhmm") << "1430"
                              << "1430";
        QTest::newRow("empty") << ""
                               << "";
    }
    void copyTime() {
        QFETCH(QString, time);
        QFETCH(QString, copy);
        // The qc:: prefix is required: inside the class, the plain name finds this test slot,
        // which hides the function under test.
        QCOMPARE(qc::copyTime(time), copy);
    }

    // The update finds the batch under its raw time and the work date; the copy is
    // deleted and written under hh:mm:ss; the moisture goes back in tenths.
    void statementValues() {
        TruckRow row = truckAt(" 143012 ");
        row.date = kWorkDate.addDays(1); // as the user may have typed into the grid
        // The row now says 6 March and the argument 5 March, so the checks below can tell which of
        // the two dates a statement took.
        const SaveStatements save = saveStatements(row, kWorkDate);

        // The padding is trimmed but no colons are added, since the batch record is looked up
        // under the six-digit form.
        QCOMPARE(save.update.time, QString("143012"));
        QCOMPARE(save.update.date, kWorkDate);
        QCOMPARE(save.update.ssms1, Number(43.7));
        // The order must match the placeholders of the update's SQL, because binding is by
        // position. Unset spare texts are given as empty strings and the unset number as a null of
        // type double, so no position is skipped. The last three values, date, time and bp, find
        // the batch.
        QCOMPARE(save.update.values(),
                 (QVariantList{"18", "", "", "", 27.0, QVariant(QMetaType::fromType<double>()), 43.7,
                               kWorkDate, "143012", 2.0}));

        QCOMPARE(save.remove.values(), (QVariantList{kWorkDate, "14:30:12", 2.0}));

        const CopyInsert& insert = save.insert;
        QCOMPARE(insert.date, row.date);
        QCOMPARE(insert.time, QString("14:30:12"));
        QCOMPARE(insert.bno, QString("0042"));
        QCOMPARE(insert.cno, QString("7788"));
        QCOMPARE(insert.ssms1, Number(43.7));
        QCOMPARE(insert.sms1, Number(4.2));
        QCOMPARE(insert.gubun, 1);
        QCOMPARE(insert.ad5, 0.0);
        // Names and values are parallel lists. Equal length is checked first because the lookups
        // below use a name's index in one list to read the other.
        QCOMPARE(insert.values().size(), copyInsertColumns().size());
        QCOMPARE(insert.values().at(copyInsertColumns().indexOf("ad1")), QVariant(9.6));
        QCOMPARE(insert.values().at(copyInsertColumns().indexOf("bp")), QVariant(2.0));
    }

    // A reading goes back in tenths; a value the query only filled in goes back as 0, the
    // plant's "no meter reading", so that it is never stored as measured.
    void moistureBackInTenths_data() {
        QTest::addColumn<Number>("percent");
        QTest::addColumn<MoistureOrigin>("origin");
        QTest::addColumn<Number>("tenths");
        QTest::newRow("4.37") << Number(4.37) << MoistureOrigin::Reading << Number(43.7);
        QTest::newRow("0.1") << Number(0.1) << MoistureOrigin::Reading << Number(1.0);
        QTest::newRow("7.2") << Number(7.2) << MoistureOrigin::Reading << Number(72.0);
        // A missing percentage stays null; it is not turned into the 0 that the filled-in values
        // below get.
        QTest::newRow("none") << Number() << MoistureOrigin::Reading << Number();
        // Without the origin this would be saved as 42, as if the meter had measured it.
        QTest::newRow("panel's 4.2") << Number(4.2) << MoistureOrigin::Panel << Number(0.0);
        QTest::newRow("neighbours' 4.8") << Number(4.8) << MoistureOrigin::Neighbours << Number(0.0);
    }
    void moistureBackInTenths() {
        QFETCH(Number, percent);
        QFETCH(MoistureOrigin, origin);
        QFETCH(Number, tenths);
        TruckRow row = truckAt("08:00:00");
        row.ssms1 = percent;
        row.moistureOrigin = origin;
        const SaveStatements save = saveStatements(row, kWorkDate);
        // Both targets are checked, as the batch record and the truck's copy must carry the same
        // moisture.
        QCOMPARE(save.update.ssms1, tenths);
        QCOMPARE(save.insert.ssms1, tenths);
    }

    // The three statements on the real tables: the batch's set and weighed records take
    // the entered values; saving twice leaves one copy of the truck.
    void statementsOnTheTables_data() { test::addBackendRows(); }
    void statementsOnTheTables() {
        TOVREL_TEST_DATABASE(qcDb);
        // The batch records and the truck copies live in separate databases, so each gets its own
        // part of the schema.
        test::TestDatabase siloDb(backend);
        QVERIFY2(siloDb.isOpen(), qPrintable(siloDb.error()));
        for (const QString& sql : schemaStatements(qcDb.dialect(), SchemaPart::Qc))
            db::execute(qcDb.connection(), sql);
        for (const QString& sql : schemaStatements(siloDb.dialect(), SchemaPart::Silo))
            db::execute(siloDb.connection(), sql);
        const QString copy = writtenCopyTable(siloDb.dialect(), {});
        // Quotes column names for the given dialect, since names such as date and time may clash
        // with SQL keywords.
        const auto columns = [](db::Dialect dialect, const QStringList& names) {
            QStringList quoted;
            for (const QString& name : names)
                quoted.append(db::quoteIdentifier(dialect, name));
            return quoted.join(", ");
        };
        const QString records = db::quoteIdentifier(qcDb.dialect(), "ds1000000");

        const QString insertRecord =
            "INSERT INTO " + records + " (" +
            columns(qcDb.dialect(), {"date", "time", "bno", "gubun", "bp", "ssms1"}) +
            ") VALUES (?, ?, ?, ?, ?, ?)";
        // Two records of one batch, differing in gubun. The update does not bind gubun, so both
        // must change. Their bno "42" also differs from the row's "0042", which must not stop the
        // match.
        for (int gubun : {0, 1})
            db::execute(qcDb.connection(), insertRecord, {kWorkDate, "143012", "42", gubun, 2, 0.0});
        // Shares date and time with the two records above, so bp alone keeps the update away from
        // it.
        db::execute(qcDb.connection(), insertRecord,
                    {kWorkDate, "143012", "42", 1, 1, 0.0}); // the other unit

        const SaveStatements save = saveStatements(truckAt("143012"), kWorkDate);
        // In the second round the delete removes the copy the first round inserted. Inserting
        // before deleting would leave no copy at all.
        for (int round = 0; round < 2; ++round) {
            db::execute(qcDb.connection(), batchUpdateSql(qcDb.dialect()), save.update.values());
            db::execute(siloDb.connection(), copyDeleteSql(siloDb.dialect(), copy), save.remove.values());
            db::execute(siloDb.connection(), copyInsertSql(siloDb.dialect(), copy), save.insert.values());
        }

        {
            QSqlQuery query =
                db::execute(qcDb.connection(),
                            "SELECT " + columns(qcDb.dialect(), {"bp", "spare1", "n28t", "ssms1"}) +
                                " FROM " + records + " ORDER BY " + columns(qcDb.dialect(), {"bp", "gubun"}));
            QStringList seen;
            while (query.next())
                seen.append(QStringList{query.value(0).toString(), query.value(1).toString(),
                                        QString::number(query.value(2).toDouble()),
                                        QString::number(query.value(3).toDouble())}
                                .join(' '));
            // The bp 1 record is untouched: its empty spare1 shows as two spaces in a row, and its
            // unset strength reads as 0.
            QCOMPARE(seen, (QStringList{"1  0 0", "2 18 27 43.7", "2 18 27 43.7"}));
        }
        {
            QSqlQuery copies = db::execute(
                siloDb.connection(),
                "SELECT " + columns(siloDb.dialect(), {"time", "bno", "cno", "ssms1", "gubun", "ad5", "g1"}) +
                    " FROM " + copy);
            QVERIFY(copies.next());
            QCOMPARE(copies.value(0).toString(), QString("14:30:12"));
            QCOMPARE(copies.value(1).toString(), QString("0042"));
            QCOMPARE(copies.value(2).toString(), QString("7788"));
            QCOMPARE(copies.value(3).toDouble(), 43.7);
            QCOMPARE(copies.value(4).toInt(), 1);
            QCOMPARE(copies.value(5).toDouble(), 0.0);
            QCOMPARE(copies.value(6).toDouble(), 2700.0);
            // A second record here would mean the delete had missed the copy from the first round.
            QVERIFY(!copies.next());
        }
    }
};

// No widgets are used, so the test runs without a GUI application. The .moc include after it is
// needed because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(SaveSelectionTest)
#include "tst_save_selection.moc"
