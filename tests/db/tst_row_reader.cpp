#include "platform/db/row_reader.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"
#include "support/test_databases.h"

#include <QtTest>

using namespace tovrel;
using namespace tovrel::db;

namespace {
// error() is dereferenced only once ok() is false. A reader that merely ran out of rows therefore
// gives an empty text here, and a test can pass this as its message whatever made next() return
// false.
QString why(const RowReader& reader) {
    return reader.ok() ? QString() : reader.error()->summary();
}
} // namespace

class tst_RowReader : public QObject {
    Q_OBJECT

private slots:
    // Each kind of value converts as the value readers convert it, on both paths: the
    // library's own statement on SQLite, a QSqlQuery elsewhere.
    void readsValuesByPosition_data() { test::addBackendRows(); }
    void readsValuesByPosition() {
        TOVREL_TEST_DATABASE(database);
        const Connection c = database.connection();
        // Quoting depends on the dialect, so the two reserved words are quoted once here and the
        // results go into the CREATE, the INSERT and the SELECT alike.
        const QString date = quoteIdentifier(c.dialect, QStringLiteral("date"));
        const QString type = quoteIdentifier(c.dialect, QStringLiteral("type"));
        // REAL is an eight-byte float in SQLite but a four-byte one in PostgreSQL, so the other
        // branch asks for double precision to get the same width.
        const QString number =
            c.dialect == Dialect::Sqlite ? QStringLiteral("REAL") : QStringLiteral("double precision");
        // %3 stands twice, so the one number type serves both m3 and c4.
        execute(c, QStringLiteral("CREATE TABLE rows (%1 DATE, %2 TEXT, m3 %3, bp integer, c4 %3, note TEXT)")
                       .arg(date, type, number));
        const QString insert =
            QStringLiteral("INSERT INTO rows (%1, %2, m3, bp, c4, note) VALUES (?, ?, ?, ?, ?, ?)")
                .arg(date, type);
        execute(c, insert,
                {QDate(2025, 6, 26), QStringLiteral("25-24-150 보통"), 6.0, 1, QVariant(), QString()});
        // This row differs from the first in date and bp, so the first SELECT must leave it out.
        // Its note is a number with blanks on both sides, for the conversion from text further
        // down.
        execute(c, insert, {QDate(2025, 6, 27), QStringLiteral("x"), 2.25, 2, 1.5, QStringLiteral(" 12.5 ")});

        // %1 fills both the column list and the WHERE clause, while the two values bind to the
        // question marks in the order they stand: the date first, then bp.
        RowReader reader(c,
                         QStringLiteral("SELECT %1, %2, m3, bp, c4, note FROM rows WHERE %1 = ? AND bp = ?")
                             .arg(date, type),
                         {QDate(2025, 6, 26), 1});
        QVERIFY(reader.ok());
        QCOMPARE(reader.columnCount(), 6);
        // The name comes back without the quotes the SELECT put round it.
        QCOMPARE(reader.columnName(0), QStringLiteral("date"));
        QCOMPARE(reader.columnName(2), QStringLiteral("m3"));
        QVERIFY(reader.next());
        QCOMPARE(reader.date(0), QDate(2025, 6, 26));
        QCOMPARE(reader.text(1), QStringLiteral("25-24-150 보통"));
        QCOMPARE(reader.number(2), std::optional<double>(6.0));
        // bp is an integer column, and number() widens its 1 to 1.0.
        QCOMPARE(reader.number(3), std::optional<double>(1.0));
        QVERIFY(reader.isNull(4));
        // NULL gives no number at all rather than 0.0, so a caller can tell a missing value from a
        // measured zero.
        QCOMPARE(reader.number(4), std::nullopt);
        QCOMPARE(reader.text(4), QString());
        QVERIFY(!reader.next());
        // The false from next() just above was the end of the rows and not an error.
        QVERIFY(reader.ok());

        RowReader second(c, QStringLiteral("SELECT c4, note FROM rows WHERE bp = ?"), {2});
        QVERIFY(second.next());
        QCOMPARE(second.number(0), std::optional<double>(1.5));
        // A number kept as text reads as its value, as readOptionalDouble reads it.
        QCOMPARE(second.number(1), std::optional<double>(12.5));
        // The same cell read as text keeps its blanks; only the conversion to a number passes over
        // them.
        QCOMPARE(second.text(1), QStringLiteral(" 12.5 "));
    }

    // A reader kept and run again (prepared once over ODBC, its columns bound once) reads
    // each run's own rows: more rows, none, a null, a memo too wide for a bound buffer, and
    // a write between two runs; a run that fails says so, and the next one reads again.
    void rerunReadsEachRunsRows_data() { test::addBackendRows(); }
    void rerunReadsEachRunsRows() {
        TOVREL_TEST_DATABASE(database);
        const Connection c = database.connection();
        execute(c, QStringLiteral("CREATE TABLE rerun (bp integer, spare TEXT, m3 REAL, memo TEXT)"));
        const QString insert = QStringLiteral("INSERT INTO rerun (bp, spare, m3, memo) VALUES (?, ?, ?, ?)");
        const QString memo(400, u'가');
        execute(c, insert, {1, QStringLiteral("150"), 6.0, QStringLiteral("short")});
        execute(c, insert, {1, QStringLiteral("160"), 2.5, memo});
        execute(c, insert, {2, QVariant(), QVariant(), QVariant()});
        RowReader reader(c, QStringLiteral("SELECT spare, m3, memo FROM rerun WHERE bp = ? ORDER BY spare"),
                         {1});
        const auto rows = [&] {
            QStringList out;
            while (reader.next())
                out << (reader.isNull(0) ? QStringLiteral("-") : reader.text(0)) + u' ' +
                           QString::number(reader.number(1).value_or(-1)) + u' ' +
                           QString::number(reader.text(2).size());
            reader.finish();
            return out;
        };
        QCOMPARE(rows(), (QStringList{"150 6 5", "160 2.5 400"}));
        QVERIFY2(reader.rerun({2}), qPrintable(why(reader)));
        QCOMPARE(rows(), (QStringList{"- -1 0"}));
        QVERIFY(reader.rerun({3}));
        QCOMPARE(rows(), QStringList());
        // The read is finished: the connection's write commits.
        execute(c, QStringLiteral("UPDATE rerun SET m3 = ? WHERE spare = ?"), {7.5, QStringLiteral("150")});
        QVERIFY(reader.rerun({1}));
        QCOMPARE(rows(), (QStringList{"150 7.5 5", "160 2.5 400"}));

        // A value the server refuses fails that run alone (SQLite compares it and finds none).
        if (c.dialect != Dialect::Sqlite) {
            QVERIFY(!reader.rerun({QStringLiteral("not a number")}));
            QVERIFY(!reader.error()->sqlState.isEmpty());
            QVERIFY(!reader.next());
        }
        QVERIFY2(reader.rerun({2}), qPrintable(why(reader)));
        QCOMPARE(rows(), (QStringList{"- -1 0"}));
    }

    // Date texts on SQLite read straight from their bytes give what the value readers give
    // for the same text: the date where the text starts with one (blanks in front, any time
    // behind, any separator), an invalid date for anything else.
    void readsDateTexts_data() {
        // The stored value is a QVariant so that texts, NULL and an integer can share one column
        // of the test table.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QDate>("expected");
        const auto row = [](const char* name, const QVariant& stored, QDate expected) {
            QTest::newRow(name) << stored << expected;
        };
        row("plain", QStringLiteral("2025-06-26"), QDate(2025, 6, 26));
        row("with a time", QStringLiteral("2025-06-26 07:30:00"), QDate(2025, 6, 26));
        row("ISO date and time", QStringLiteral("2025-06-26T07:30:00"), QDate(2025, 6, 26));
        row("leap day", QStringLiteral("2024-02-29"), QDate(2024, 2, 29));
        // This and the next row are the ends of the range that four digits can write, since QDate
        // has no year 0.
        row("year 1", QStringLiteral("0001-01-01"), QDate(1, 1, 1));
        row("year 9999", QStringLiteral("9999-12-31"), QDate(9999, 12, 31));
        row("blanks around", QStringLiteral("  2025-06-26 "), QDate(2025, 6, 26));
        row("other separators", QStringLiteral("2025/06/26"), QDate(2025, 6, 26));
        // 2025 is not divisible by 4, so February ends at 28; the same day in 2024 is valid above.
        row("no leap day", QStringLiteral("2025-02-29"), QDate());
        row("month 13", QStringLiteral("2025-13-01"), QDate());
        row("month 0", QStringLiteral("2025-00-10"), QDate());
        row("day 0", QStringLiteral("2025-06-00"), QDate());
        row("day 32", QStringLiteral("2025-01-32"), QDate());
        row("year 0", QStringLiteral("0000-01-01"), QDate());
        // With a one-digit month the text has nine characters, and its second dash falls where a
        // month digit belongs.
        row("short month", QStringLiteral("2025-6-26"), QDate());
        row("letters", QStringLiteral("2025-0a-26"), QDate());
        // An ordinary integer parse would take "+6" as 6, so the digits have to be checked one by
        // one for this to come out invalid.
        row("sign in the day", QStringLiteral("2025-06-+6"), QDate());
        row("too short", QStringLiteral("2025-06-2"), QDate());
        row("digits only", QStringLiteral("20250626"), QDate());
        // The first four digits would pass as the year 2025, but a fifth digit stands where the
        // separator belongs.
        row("five-digit year", QStringLiteral("20250-06-26"), QDate());
        // These are digits to Unicode but not ASCII, and each takes three bytes in UTF-8, so
        // neither their bytes nor their positions fit a date.
        row("full-width digits", QStringLiteral("２０２５-06-26"), QDate());
        // QString("") is empty but not null, so this stores an empty text, while the next row
        // stores NULL.
        row("empty", QString(""), QDate());
        row("null", QVariant(), QDate());
        row("a number", 20250626, QDate());
    }
    // The data rows name no backend, so the SQLite database is opened by name here.
    void readsDateTexts() {
        QFETCH(QVariant, stored);
        QFETCH(QDate, expected);
        test::TestDatabase database(QStringLiteral("sqlite"));
        QVERIFY2(database.isOpen(), qPrintable(database.error()));
        const Connection c = database.connection();
        // The column has no declared type, so SQLite applies no conversion to what is stored: the
        // integer case stays an integer and the texts stay texts.
        execute(c, QStringLiteral("CREATE TABLE days (day)"));
        execute(c, QStringLiteral("INSERT INTO days (day) VALUES (?)"), {stored});
        RowReader reader(c, QStringLiteral("SELECT day FROM days"));
        QVERIFY2(reader.next(), qPrintable(why(reader)));
        QCOMPARE(reader.date(0), expected);
        // The same cell is read again as text and converted by readDate, which ties date() to the
        // value reader and not just to the expected column. It also needs a column to be readable
        // more than once on the same row.
        QCOMPARE(reader.date(0), readDate(QVariant(reader.text(0))));
    }

    // Over ODBC each column's kind comes from its verbose type and size: a date reads as a
    // date, the other date-time types (a time with a fraction digit included) keep their
    // text, and exact numbers read as numbers.
    void readsEachServerTypeAsItsKind_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<std::optional<double>>("number");
        const auto row = [](const char* type, const char* value, const char* text, QDate date,
                            std::optional<double> number) {
            QTest::newRow(type) << QString::fromLatin1(type) << QString::fromLatin1(value)
                                << QString::fromLatin1(text) << date << number;
        };
        const QDate day(2025, 6, 26);
        row("date", "2025-06-26", "2025-06-26", day, std::nullopt);
        row("timestamp", "2025-06-26 07:30:15", "2025-06-26 07:30:15", day, std::nullopt);
        row("timestamp(0)", "2025-06-26 07:30:15", "2025-06-26 07:30:15", day, std::nullopt);
        row("time", "07:30:15", "07:30:15", QDate(), std::nullopt);
        row("time(1)", "07:30:15.5", "07:30:15.5", QDate(), std::nullopt);
        row("numeric(6,2)", "12.50", "12.5", QDate(), 12.5);
        row("smallint", "7", "7", QDate(), 7.0);
        row("char(3)", "ab", "ab ", QDate(), std::nullopt);
    }
    void readsEachServerTypeAsItsKind() {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(std::optional<double>, number);
        test::TestDatabase database(QStringLiteral("postgres"));
        if (database.skipped())
            QSKIP("no PostgreSQL server: TOVREL_PG_HOST is unset (scripts/with-postgres)");
        QVERIFY2(database.isOpen(), qPrintable(database.error()));
        const Connection c = database.connection();
        execute(c, QStringLiteral("CREATE TABLE kinds (v %1)").arg(type));
        execute(c, QStringLiteral("INSERT INTO kinds (v) VALUES ('%1')").arg(value));
        RowReader reader(c, QStringLiteral("SELECT v FROM kinds"));
        QVERIFY2(reader.next(), qPrintable(why(reader)));
        QCOMPARE(reader.text(0), text);
        QCOMPARE(reader.date(0), date);
        QCOMPARE(reader.number(0), number);
    }

    // Texts of every width come back whole: a short column holding characters beyond the
    // basic plane (two UTF-16 units each), a long TEXT column (too wide for a bound buffer
    // on ODBC, read after it) between bound ones, an empty text apart from NULL.
    void readsTextsOfEveryWidth_data() { test::addBackendRows(); }
    void readsTextsOfEveryWidth() {
        TOVREL_TEST_DATABASE(database);
        const Connection c = database.connection();
        const QString number =
            c.dialect == Dialect::Sqlite ? QStringLiteral("REAL") : QStringLiteral("double precision");
        // memo stands between the two short columns on purpose: m3 has to come out right although
        // the long text before it is fetched in another way.
        execute(c, QStringLiteral("CREATE TABLE notes (id integer, short varchar(8), memo TEXT, m3 %1)")
                       .arg(number));
        // Eight characters fill varchar(8) exactly, yet they take 2 + 6 * 2 = 14 UTF-16 units and
        // 2 * 3 + 6 * 4 = 30 UTF-8 bytes. A buffer sized by the declared 8 in either unit would
        // cut the text.
        const QString shortText = QStringLiteral("보통😀😀😀😀😀😀");
        QString memo;
        // The running number makes each piece different, so a lost, doubled or swapped part shows
        // in the comparison. The whole is 700 * 5 + 1990 digits = 5490 UTF-16 units long.
        for (int i = 0; i < 700; ++i)
            memo += QStringLiteral("강도%1😀 ").arg(i);
        const QString insert = QStringLiteral("INSERT INTO notes (id, short, memo, m3) VALUES (?, ?, ?, ?)");
        execute(c, insert, {1, shortText, memo, 6.5});
        execute(c, insert, {2, QString(""), QString(""), QVariant()});
        execute(c, insert, {3, QVariant(), QVariant(), 0.0});

        RowReader reader(c, QStringLiteral("SELECT short, memo, m3 FROM notes ORDER BY id"));
        QVERIFY2(reader.ok(), qPrintable(why(reader)));
        QVERIFY(reader.next());
        QCOMPARE(reader.text(0), shortText);
        QCOMPARE(reader.text(1), memo);
        QCOMPARE(reader.number(2), std::optional<double>(6.5));
        QVERIFY(reader.next());
        // QString() and QString("") compare equal, so the text comparison alone cannot tell NULL
        // from an empty text; isNull() does that here and in the third row.
        QVERIFY(!reader.isNull(0));
        QCOMPARE(reader.text(0), QString(""));
        QVERIFY(!reader.isNull(1));
        QCOMPARE(reader.text(1), QString(""));
        QVERIFY(reader.isNull(2));
        QVERIFY(reader.next());
        QVERIFY(reader.isNull(0));
        QVERIFY(reader.isNull(1));
        QCOMPARE(reader.text(1), QString());
        // A stored zero right after a row with NULL in this column: the value must be 0.0, with
        // nothing left over from the row before.
        QCOMPARE(reader.number(2), std::optional<double>(0.0));
        QVERIFY(!reader.next());
        QVERIFY(reader.ok());
    }

    // Every row arrives once and in order, however the reader takes them in (blocks of
    // bound rows, pieces of a cursor), and a reader in pieces leaves the connection as it
    // found it: outside a transaction, writes after it stay; inside one, the caller's
    // transaction goes on.
    void readsEveryRowOnce_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("inPieces");
        QTest::addColumn<bool>("inTransaction");
        struct Case {
            const char* name;
            int rows;
            bool inPieces, inTransaction;
        };
        const Case cases[] = {{"none", 0, false, false},
                              {"one block", 256, false, false},
                              {"blocks", 1000, false, false},
                              {"pieces", 20000, true, false},
                              {"pieces ending where a piece ends", 512 + 2 * 1024, true, false},
                              {"one short piece", 10, true, false},
                              {"pieces in a transaction", 1500, true, true}};
        for (const QString& backend : test::backends())
            for (const Case& c : cases)
                QTest::newRow(qPrintable(backend + u' ' + QLatin1String(c.name)))
                    << backend << c.rows << c.inPieces << c.inTransaction;
    }
    void readsEveryRowOnce() {
        TOVREL_TEST_DATABASE(database);
        QFETCH(int, rows);
        QFETCH(bool, inPieces);
        QFETCH(bool, inTransaction);
        const Connection c = database.connection();
        execute(c, QStringLiteral("CREATE TABLE marks (n integer)"));
        std::optional<Transaction> transaction;
        if (inTransaction) transaction.emplace(c);
        {
            RowReader reader(
                c,
                QStringLiteral("WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < ?) "
                               "SELECT n, 'row ' || n FROM g WHERE n <= ? ORDER BY n"),
                {std::max(rows, 1), rows}, inPieces ? Fetch::InPieces : Fetch::Whole);
            int seen = 0;
            while (reader.next()) {
                ++seen;
                QCOMPARE(reader.number(0), std::optional<double>(seen));
                QCOMPARE(reader.text(1), QStringLiteral("row %1").arg(seen));
            }
            QVERIFY2(reader.ok(), qPrintable(why(reader)));
            QCOMPARE(seen, rows);
        }
        execute(c, QStringLiteral("INSERT INTO marks (n) VALUES (1)"));
        if (transaction) transaction->commit();
        Connections other;
        const int handle = other.open(database.request());
        QVERIFY2(handle > 0, qPrintable(other.lastError().summary()));
        QSqlQuery marks = execute(other.connection(handle), QStringLiteral("SELECT count(*) FROM marks"));
        QVERIFY(marks.next());
        QCOMPARE(marks.value(0).toInt(), 1);
    }

    // A select that cannot run says why instead of giving no rows silently.
    void failedSelectCarriesItsError_data() { test::addBackendRows(); }
    // The failure is already known when the constructor returns, and next() may still be called on
    // such a reader: it returns false.
    void failedSelectCarriesItsError() {
        TOVREL_TEST_DATABASE(database);
        RowReader reader(database.connection(), QStringLiteral("SELECT m3 FROM no_such_table"));
        QVERIFY(!reader.ok());
        QVERIFY(!reader.next());
        QVERIFY(reader.error()->sevenLineText().contains(QStringLiteral("no_such_table")));
    }

    // The server's failure in the middle of the rows, whole or in pieces: the rows end, the
    // error has the server's state and text, and the connection goes on working.
    void failureAmidTheRows_data() {
        QTest::addColumn<bool>("inPieces");
        QTest::newRow("whole") << false;
        QTest::newRow("in pieces") << true;
    }
    void failureAmidTheRows() {
        QFETCH(bool, inPieces);
        test::TestDatabase database(QStringLiteral("postgres"));
        // Asked before isOpen(), so that a machine without a server skips the test instead of
        // failing it.
        if (database.skipped())
            QSKIP("no PostgreSQL server: TOVREL_PG_HOST is unset (scripts/with-postgres)");
        QVERIFY2(database.isOpen(), qPrintable(database.error()));
        const Connection c = database.connection();
        {
            // 900 - n reaches zero at n = 900, so the integer division fails there after at most
            // 899 good rows.
            RowReader reader(c, QStringLiteral("SELECT 1 / (900 - n) FROM generate_series(1, 2000) AS g(n)"),
                             {}, inPieces ? Fetch::InPieces : Fetch::Whole);
            int seen = 0;
            while (reader.next())
                ++seen;
            // Only the upper limit is fixed, because rows fetched together with the failing one
            // may never be handed out.
            QVERIFY(seen < 900);
            QVERIFY(!reader.ok());
            QCOMPARE(reader.error()->sqlState, QStringLiteral("22012")); // division by zero
            QCOMPARE(reader.error()->number, int(DbError::Statement));
            QCOMPARE(reader.error()->connectionHandle, c.handle);
            QVERIFY(reader.error()->driverText.contains(QStringLiteral("division by zero")));
        }
        // PostgreSQL refuses further statements in a transaction that has failed until it is
        // rolled back, so this reader, in pieces for both cases, shows that none was left behind.
        RowReader after(c, QStringLiteral("SELECT ?"), {QStringLiteral("이후")}, Fetch::InPieces);
        QVERIFY(after.next());
        QCOMPARE(after.text(0), QStringLiteral("이후"));
    }
};

QTEST_GUILESS_MAIN(tst_RowReader)
#include "tst_row_reader.moc"
