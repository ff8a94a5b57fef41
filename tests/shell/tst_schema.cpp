/*
 * Creates the tables from the schema statements on a test database and checks them through plain
 * SQL and the server's catalog. The tests that need a database take one from the test support,
 * apply the statements with one helper, and then insert, select or list columns, while the binding
 * test needs no database. Column types differ by back end, so one helper reads the catalog and
 * another builds the expected list from the shared column description, and the two are compared as
 * text. Tables must exist before the inserts, so creation comes first in those tests.
 */
#include "shell/batch_record_columns.h"
#include "shell/schema.h"
#include "support/test_databases.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <stdexcept>

using namespace tovrel;
using db::Dialect;

namespace {

// Executes the statements in list order and stops at the first failure, logging the server's error
// together with the statement that caused it. No transaction is opened here, so the statements
// before a failed one are not undone by this helper.
bool run(const test::TestDatabase& database, const QStringList& statements) {
    for (const QString& statement : statements) {
        QSqlQuery query(database.connection().database);
        if (!query.exec(statement)) {
            qWarning("%s\n%s", qPrintable(query.lastError().text()), qPrintable(statement));
            return false;
        }
    }
    return true;
}

// Korean names and names such as date, time and type have to be quoted, and the quoting depends on
// the dialect. The short name keeps the argument lists below readable.
QString q(Dialect dialect, const QString& name) {
    return db::quoteIdentifier(dialect, name);
}

// A fixed day keeps the results independent of the date on which the tests run; kDay.addDays(1) is
// 18 May 2024.
const QDate kDay(2024, 5, 17);

// A table's columns as the server's catalog reports them, in table order: name and type,
// the type with its length where it has one ("character varying(20)").
QStringList createdColumns(const test::TestDatabase& database, const QString& schema, const QString& table) {
    // A failed query and a table that does not exist both give an empty list. Compared with the 75
    // described columns, that shows up as a mismatch and cannot pass for a match.
    QSqlQuery query(database.connection().database);
    const bool sqlite = database.dialect() == Dialect::Sqlite;
    if (sqlite) {
        if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table))) return {};
    } else {
        query.prepare(QStringLiteral(
            "SELECT column_name, data_type, character_maximum_length FROM information_schema.columns "
            "WHERE table_schema = ? AND table_name = ? ORDER BY ordinal_position"));
        // Values are bound by position: the schema belongs to the first question mark and the
        // table to the second.
        query.addBindValue(schema);
        query.addBindValue(table);
        if (!query.exec()) return {};
    }
    QStringList columns;
    while (query.next()) {
        // The two result sets are laid out differently. table_info gives the column's number
        // first, then name and type at 1 and 2, while the catalog query selects name and type at 0
        // and 1.
        const QString name = query.value(sqlite ? 1 : 0).toString();
        QString type = query.value(sqlite ? 2 : 1).toString();
        // The length is NULL for types that have none, such as date, and these keep their bare
        // name. For a text column of 20 the type "character varying" becomes "character
        // varying(20)". SQLite reports the declared type as it was written, so nothing is added
        // there.
        if (!sqlite && !query.value(2).isNull()) type += QStringLiteral("(%1)").arg(query.value(2).toInt());
        columns << name + u' ' + type;
    }
    return columns;
}

// The batch record description as each back end should have created it.
QStringList describedColumns(Dialect dialect) {
    // Builds its list in the form createdColumns returns, name, blank, type, and in the order of
    // the description. Comparing the two lists therefore checks names, types, widths and column
    // order at once.
    const bool sqlite = dialect == Dialect::Sqlite;
    QStringList columns;
    for (const BatchRecordColumn& column : batchRecordColumnList()) {
        QString type;
        // There is no default case. A kind without a case of its own leaves the type empty, and
        // its column then fails the comparison with the catalog.
        switch (column.kind) {
        case BatchColumnKind::Text:
            // SQLite gets TEXT without the width, so a wrong width can be noticed only on the
            // other back ends.
            type =
                sqlite ? QStringLiteral("TEXT") : QStringLiteral("character varying(%1)").arg(column.width);
            break;
        case BatchColumnKind::Number:
            type = sqlite ? QStringLiteral("REAL") : QStringLiteral("double precision");
            break;
        case BatchColumnKind::Integer:
        case BatchColumnKind::Identity:
            // Integer and Identity share a type because numbering the rows is a property of the
            // column and not part of the type name that the catalog reports.
            type = sqlite ? QStringLiteral("INTEGER") : QStringLiteral("integer");
            break;
        case BatchColumnKind::Date:
            // SQLite has no date type of its own, so days are kept as text there.
            type = sqlite ? QStringLiteral("TEXT") : QStringLiteral("date");
            break;
        }
        columns << column.name + u' ' + type;
    }
    return columns;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data supplies the rows for
// the slot of the same name, which then runs once for each row.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    // Every part's statements run on an empty database, and a second time over what the
    // first run made (a start after the tables exist).
    void statementsRunTwice_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("part");
        // Crosses the back ends with the three parts, so two back ends would give six rows. The
        // row name joins both, which tells from the log which pair failed.
        for (const QString& backend : test::backends())
            for (const char* part : {"qc", "silo", "panel days"})
                QTest::addRow("%s %s", qPrintable(backend), part) << backend << QString::fromLatin1(part);
    }
    void statementsRunTwice() {
        TOVREL_TEST_DATABASE(database);
        QFETCH(QString, part);
        const Dialect dialect = database.dialect();
        // The panel case joins the statements for 17 and 18 May into one list, so the tables of
        // one day must not clash with those of the next in the same database.
        const QStringList statements = part == "qc" ? schemaStatements(dialect, SchemaPart::Qc)
                                       : part == "silo"
                                           ? schemaStatements(dialect, SchemaPart::Silo, "tovrel_qc")
                                           : panelDayTableStatements(dialect, kDay, 1) +
                                                 panelDayTableStatements(dialect, kDay.addDays(1), 2);
        QVERIFY(run(database, statements));
        // The tables now exist, so a statement that can only create, and does not allow for a
        // table already there, fails on this pass.
        QVERIFY(run(database, statements));
    }

    // A collector row with Korean texts comes back unchanged through the Korean and reserved
    // column names, numbers stay numbers, and the server numbers the rows in insert order.
    void batchRecordRoundTrips_data() { test::addBackendRows(); }
    void batchRecordRoundTrips() {
        TOVREL_TEST_DATABASE(database);
        const Dialect dialect = database.dialect();
        QVERIFY(run(database, schemaStatements(dialect, SchemaPart::Qc)));
        const QSqlDatabase db = database.connection().database;

        QSqlQuery insert(db);
        // The five numbered places take the quoted names, the question marks take the values. The
        // column list has fourteen entries and the values bound below must follow its order.
        QVERIFY(insert.prepare(
            QStringLiteral("INSERT INTO ds1000000 (%1, %2, %3, %4, %5, m3, ssms1, c4, ad1, gubun, bp, bcnt, "
                           "saho, spare1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(q(dialect, "법인코드"), q(dialect, "공장코드"), q(dialect, "date"), q(dialect, "time"),
                     q(dialect, "type"))));
        // A NULL that still carries the type double. It goes into c4 and has to come back as NULL
        // and not as 0.
        const QVariant noNumber(QMetaType::fromType<double>());
        for (const int bcnt : {1, 22}) {
            // Seconds are padded to two digits, giving 08:15:01 and 08:15:22. The time column is
            // sorted later, and without the padding text order could differ from time order.
            const QString time = QStringLiteral("08:15:%1").arg(bcnt, 2, 10, QLatin1Char('0'));
            const QVariantList values{"159", "001", kDay, time, "25-024-150",       3,          45, noNumber,
                                      7.55,  1,     2,    bcnt, "가람누리건설(주)", "슬럼프 15"};
            // Binding by index overwrites all fourteen values on each pass, so the statement
            // prepared once serves both rows.
            for (int i = 0; i < values.size(); ++i)
                insert.bindValue(i, values[i]);
            QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        }

        QSqlQuery select(db);
        // The date's name stands at %2 in both the column list and the condition, and one argument
        // fills both places. Sorting by time brings the row with bcnt 1 first.
        QVERIFY(select.prepare(
            QStringLiteral("SELECT %1, %2, %3, %4, m3, c4, ad1, bcnt, saho, spare1, identity_column "
                           "FROM ds1000000 WHERE %2 = ? AND bp = ? AND gubun = 1 ORDER BY %3")
                .arg(q(dialect, "법인코드"), q(dialect, "date"), q(dialect, "time"), q(dialect, "type"))));
        select.bindValue(0, kDay);
        select.bindValue(1, 2);
        QVERIFY2(select.exec(), qPrintable(select.lastError().text()));
        QVERIFY(select.next());
        QCOMPARE(select.value(0).toString(), QStringLiteral("159"));
        QCOMPARE(select.value(1).toDate(), kDay);
        QCOMPARE(select.value(3).toString(), QStringLiteral("25-024-150"));
        QCOMPARE(select.value(4).toDouble(), 3.0);
        QVERIFY(select.value(5).isNull());
        QCOMPARE(select.value(6).toDouble(), 7.55);
        QCOMPARE(select.value(8).toString(), QStringLiteral("가람누리건설(주)"));
        QCOMPARE(select.value(9).toString(), QStringLiteral("슬럼프 15"));
        const int firstIdentity = select.value(10).toInt();
        QVERIFY(select.next());
        QCOMPARE(select.value(7).toInt(), 22);
        // Only the order of the numbers is checked. Where they start and whether they have gaps is
        // left to the server.
        QVERIFY(select.value(10).toInt() > firstIdentity);
        QVERIFY(!select.next());
        // Ends the select before another statement runs on the same connection, so its result is
        // no longer held open.
        select.finish();

        if (dialect == Dialect::Sqlite) {
            // Declared REAL, an integral 3 stays a real number for the readers.
            QSqlQuery kind(
                QStringLiteral("SELECT DISTINCT typeof(m3) || ' ' || typeof(\"date\") FROM ds1000000"), db);
            QVERIFY(kind.next());
            QCOMPARE(kind.value(0).toString(), QStringLiteral("real text"));
        }
    }

    // The readers and writers of the batch records name their columns through one
    // description; the tables the schema makes have exactly those columns, kinds and widths.
    void batchRecordTablesMatchTheirDescription_data() { test::addBackendRows(); }
    void batchRecordTablesMatchTheirDescription() {
        TOVREL_TEST_DATABASE(database);
        const Dialect dialect = database.dialect();
        QVERIFY(run(database, schemaStatements(dialect, SchemaPart::Qc)));
        QVERIFY(run(database, schemaStatements(dialect, SchemaPart::Silo, "tovrel_qc")));
        const QString schema = dialect == Dialect::Sqlite ? QString() : QStringLiteral("public");
        const QStringList described = describedColumns(dialect);
        // The fixed number catches a column that is dropped from the description and from the
        // tables together, which the comparisons below would still accept.
        QCOMPARE(described.size(), 75);
        QCOMPARE(createdColumns(database, schema, "ds1000000"), described);
        QCOMPARE(createdColumns(database, schema, "da1000000"), described);
        if (dialect != Dialect::Sqlite) QCOMPARE(createdColumns(database, "dbo", "ds1000000"), described);
        QCOMPARE(batchRecordColumns().size(), described.size());
    }

    // A column is bound by its name to a member that can hold it: an unknown name or a member
    // of another kind fails at once, not as an empty value on a page.
    void bindingChecksNameAndKind() {
        // One member for each kind of target a column can be bound to here: text, day, optional
        // number and plain integer.
        struct Row {
            QString text;
            QDate day;
            OptionalNumber number;
            int count = 0;
        };
        // The lookup ignores case and returns the name as the description spells it, so "BNO"
        // gives "bno".
        QCOMPARE(batchColumnFor(u"BNO", &Row::text), QStringLiteral("bno"));
        QCOMPARE(batchColumnFor(u"date", &Row::day), QStringLiteral("date"));
        QCOMPARE(batchColumnFor(u"gubun", &Row::number), QStringLiteral("gubun"));
        QCOMPARE(batchColumnFor(u"bcnt", &Row::count), QStringLiteral("bcnt"));
        QCOMPARE(batchColumnFor(u"identity_column", &Row::number), QStringLiteral("identity_column"));
        // In turn: a number into text, a text into a number, a date into text, a misspelt name,
        // and a list in which the letter l stands for the digit 1. In the last case g1 is known,
        // yet the one unknown name fails the whole list.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, batchColumnFor(u"m3", &Row::text));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, batchColumnFor(u"time", &Row::number));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, batchColumnFor(u"date", &Row::text));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, batchColumnFor(u"m_3", &Row::number));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, batchRecordColumnsOf({u"g1", u"gl"}));
        // The names do not come back in the order asked for, so a caller must not match result
        // positions to its own argument list.
        QCOMPARE(batchRecordColumnsOf({u"g5", u"bno", u"g1"}), (QStringList{"bno", "g1", "g5"}));
    }

    // The mix design editor leaves g19 out of its insert; the field mix correction reads it as
    // a quantity, which must then be 0 rather than missing.
    void mixDesignQuantityLeftOutIsZero_data() { test::addBackendRows(); }
    void mixDesignQuantityLeftOutIsZero() {
        TOVREL_TEST_DATABASE(database);
        const Dialect dialect = database.dialect();
        QVERIFY(run(database, schemaStatements(dialect, SchemaPart::Qc)));
        const QSqlDatabase db = database.connection().database;
        QSqlQuery insert(db);
        QVERIFY(insert.prepare(
            QStringLiteral("INSERT INTO mdesign (%1, %2, msx, code, g25, sand) VALUES (?, ?, ?, ?, ?, ?)")
                .arg(q(dialect, "법인코드"), q(dialect, "공장코드"))));
        for (const QVariant& value : QVariantList{"159", "001", "001", 3, 900, 620})
            insert.addBindValue(value);
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        QSqlQuery select(QStringLiteral("SELECT g19, g25, gol1 FROM mdesign"), db);
        QVERIFY(select.next());
        QVERIFY(!select.value(0).isNull());
        QCOMPARE(select.value(0).toDouble(), 0.0);
        QCOMPARE(select.value(1).toDouble(), 900.0);
        QVERIFY(!select.value(2).isNull());
    }

    // The written-data copy is reached on the silo connection under the name the QC screen
    // uses for it, and returns its rows newest day first.
    void writtenCopyIsReachedByItsName_data() { test::addBackendRows(); }
    void writtenCopyIsReachedByItsName() {
        TOVREL_TEST_DATABASE(database);
        const Dialect dialect = database.dialect();
        QVERIFY(run(database, schemaStatements(dialect, SchemaPart::Silo, "tovrel_qc")));
        const QSqlDatabase db = database.connection().database;
        // The name must be asked for with the same database name that was given to the schema
        // statements. It goes into the SQL as returned, without quoting it again.
        const QString copy = writtenCopyTable(dialect, "tovrel_qc");
        QSqlQuery insert(db);
        QVERIFY(
            insert.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, bp, gubun, cno) VALUES (?, ?, 1, 1, ?)")
                               .arg(copy, q(dialect, "date"), q(dialect, "time"))));
        // The rows go in out of order, so the expected order cannot come from the insert order.
        // The first pair is spelled out because the element type of the list is deduced from it.
        for (const auto& [day, time] :
             {std::pair{kDay, "09:00:00"}, {kDay.addDays(1), "07:30:00"}, {kDay, "08:00:00"}}) {
            insert.bindValue(0, day);
            insert.bindValue(1, QString::fromLatin1(time));
            insert.bindValue(2, QStringLiteral("차량 7"));
            QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        }
        // Days run downwards and times within a day upwards: 18 May 07:30 comes first, then 17 May
        // 08:00 and 09:00.
        QSqlQuery select(QStringLiteral("SELECT %2 FROM %1 WHERE bp = 1 AND gubun = 1 ORDER BY %3 DESC, %2")
                             .arg(copy, q(dialect, "time"), q(dialect, "date")),
                         db);
        QStringList order;
        while (select.next())
            order << select.value(0).toString();
        QCOMPARE(order, (QStringList{"07:30:00", "08:00:00", "09:00:00"}));
    }
};

// Runs without a display, as no GUI application is created. The moc output has to be included
// after the class because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
