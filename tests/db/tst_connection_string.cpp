/*
 * Checks how ODBC connection strings are built, read back and stripped of their password, and how
 * the SQL dialect is picked from DBMS and driver names, all on plain text. Qt Test runs a slot
 * that has a _data twin once for each row there, and QFETCH takes the row's columns by name.
 * Quoting is tested on single values first, then inside whole strings, where the parser serves as
 * the check on the builder. The rows share no state, so their order does not matter.
 */
#include "platform/db/connection_string.h"
#include "platform/db/dialect.h"

#include <QtTest>

using namespace tovrel::db;

class tst_ConnectionString : public QObject {
    Q_OBJECT

private slots:
    void quoting_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "secret"
                               << "secret";
        QTest::newRow("blank inside") << "my pass"
                                      << "my pass";
        QTest::newRow("korean") << "비밀번호"
                                << "비밀번호";
        // A bare semicolon would end the attribute, so the value goes into braces.
        QTest::newRow("semicolon") << "a;b"
                                   << "{a;b}";
        // Within braces a single closing brace ends the value, so one that belongs to the value is
        // written twice.
        QTest::newRow("closing brace doubled") << "a}b"
                                               << "{a}}b}";
        // A brace in first place would read as the start of a braced value. Wrapping cures that,
        // and the inner opening brace stays single, which gives two in a row.
        QTest::newRow("leading brace") << "{ab"
                                       << "{{ab}";
        QTest::newRow("brace later") << "a{b"
                                     << "a{b";
        QTest::newRow("empty") << ""
                               << "";
    }
    void quoting() {
        QFETCH(QString, value);
        QFETCH(QString, quoted);
        QCOMPARE(quoteOdbcValue(value), quoted);
        // Whatever the value, it comes back as one attribute with the same value.
        const OdbcAttributes parsed = parseConnectionString(
            QStringLiteral("Uid=u;Pwd=") + quoteOdbcValue(value) + QStringLiteral(";Port=1;"));
        // Uid and Port stand on either side of the tested value, so a value that ran on or broke
        // off early would change them or the number of attributes. For a;b the parsed text is
        // Uid=u;Pwd={a;b};Port=1; and must give exactly these three.
        QCOMPARE(parsed, (OdbcAttributes{{"Uid", "u"}, {"Pwd", value}, {"Port", "1"}}));
    }

    // What each driver is given for a login value, as it reads values back: psqlODBC takes
    // the user id raw up to ";" but unbraces the password; FreeTDS unbraces without undoubling
    // "}}". A value a driver cannot be given is refused (nullopt), never sent garbled.
    void loginValuesAsEachDriverReadsThem_data() {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("isPassword");
        QTest::addColumn<QString>("given"); // "-": refused
        const QString refused = QStringLiteral("-");
        QTest::newRow("pg user plain") << "PostgreSQL Unicode"
                                       << "qc user" << false << "qc user";
        QTest::newRow("pg user brace") << "PostgreSQL Unicode"
                                       << "x}y" << false << "x}y";
        // Braces would become part of the user id, and without them it would end after a, so no
        // spelling works.
        QTest::newRow("pg user semicolon") << "PostgreSQL Unicode"
                                           << "a;b" << false << refused;
        // The driver may also be given as a library path, and the same user id rules must then
        // apply.
        QTest::newRow("pg user leading brace") << "/usr/lib/psqlodbcw.so"
                                               << "{ab" << false << refused;
        QTest::newRow("pg password") << "PostgreSQL Unicode"
                                     << "p;w}d" << true << "{p;w}}d}";
        // No semicolon and no leading brace, so the value can go bare; quoteOdbcValue would have
        // braced it and doubled the brace.
        QTest::newRow("tds plain with brace") << "SQL Server"
                                              << "x}y" << false << "x}y";
        QTest::newRow("tds semicolon braced") << "FreeTDS"
                                              << "a;b" << true << "{a;b}";
        QTest::newRow("tds leading brace") << "FreeTDS"
                                           << "{ab" << false << "{{ab}";
        // The semicolon forces braces, and the closing brace would then have to be doubled, which
        // this driver does not undo.
        QTest::newRow("tds semicolon and brace") << "SQL Server"
                                                 << "a;b}" << true << refused;
        // An unrecognised driver gets the general rule: the value's own brace is doubled and a
        // third one closes it.
        QTest::newRow("other driver") << "Some Driver"
                                      << "a;b}" << false << "{a;b}}}";
        QTest::newRow("data source user") << ""
                                          << "a;b" << false << refused;
        QTest::newRow("data source password") << ""
                                              << "a;b}" << true << "{a;b}}}";
    }
    void loginValuesAsEachDriverReadsThem() {
        QFETCH(QString, driver);
        QFETCH(QString, value);
        QFETCH(bool, isPassword);
        QFETCH(QString, given);
        // A refusal is turned into "-" to fit the text column, so no row may expect "-" as a real
        // quoted value.
        QCOMPARE(quoteLoginValue(value, loginQuotingFor(driver), isPassword).value_or(QStringLiteral("-")),
                 given);
    }

    // A password cannot end its attribute and add one of its own.
    void passwordCannotAddAttributes() {
        // Unquoted, this would end at its first semicolon and Database=master would follow as an
        // attribute. In braces it would still end after x if its closing brace were not doubled.
        const QString password = QStringLiteral("x};Database=master;Server={evil");
        const OdbcAttributes parsed = parseConnectionString(
            serverConnectionString({QStringLiteral("SQL Server"), QStringLiteral("10.0.0.5"),
                                    QStringLiteral("plantqc"), QStringLiteral("sa"), password}));
        // Driver, Server, Database, Uid and Pwd, and nothing split off from the password.
        QCOMPARE(parsed.size(), 5);
        // The names are asked for in lower case though the string spells them Pwd, Database and
        // Server, so the lookup must ignore case.
        QCOMPARE(attributeValue(parsed, QStringLiteral("pwd")), password);
        QCOMPARE(attributeValue(parsed, QStringLiteral("database")), QStringLiteral("plantqc"));
        QCOMPARE(attributeValue(parsed, QStringLiteral("server")), QStringLiteral("10.0.0.5"));
    }

    void serverForm_data() {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sql server") << "SQL Server"
                                    << "10.0.0.5"
                                    << "Driver={SQL Server};Server=10.0.0.5;Database=qc;Uid=sa;Pwd=pw;";
        // For SQL Server the port and the instance stay inside the Server value, unchanged.
        QTest::newRow("sql server port and instance")
            << "SQL Server"
            << "10.0.0.5,1433\\PLANT"
            << "Driver={SQL Server};Server=10.0.0.5,1433\\PLANT;Database=qc;Uid=sa;Pwd=pw;";
        QTest::newRow("postgresql port apart")
            << "PostgreSQL Unicode"
            << "127.0.0.1,5433"
            << "Driver={PostgreSQL "
               "Unicode};Server=127.0.0.1;Port=5433;Database=qc;Uid=sa;Pwd=pw;Protocol=7.4-1;";
        // Without a comma the Port attribute is left out, not written empty.
        QTest::newRow("postgresql without port")
            << "PostgreSQL Unicode"
            << "dbhost"
            << "Driver={PostgreSQL Unicode};Server=dbhost;Database=qc;Uid=sa;Pwd=pw;Protocol=7.4-1;";
    }
    void serverForm() {
        QFETCH(QString, driver);
        QFETCH(QString, server);
        QFETCH(QString, expected);
        QCOMPARE(serverConnectionString(
                     {driver, server, QStringLiteral("qc"), QStringLiteral("sa"), QStringLiteral("pw")}),
                 expected);
    }

    void passwordRemoved_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Driver={SQL Server};Uid=sa;Pwd=secret;Database=qc;"
                               << "Driver={SQL Server};Uid=sa;Pwd=***;Database=qc;";
        // Stopping at the first semicolon would leave c}}ret readable, so the masking has to
        // follow the braces and the doubled brace. The keyword keeps its spelling.
        QTest::newRow("braced with ; and }") << "Uid=sa;PWD={se;c}}ret};Database=qc"
                                             << "Uid=sa;PWD=***;Database=qc";
        QTest::newRow("at the end") << "DSN=qc;UID=sa;pwd=secret"
                                    << "DSN=qc;UID=sa;pwd=***";
        QTest::newRow("password keyword") << "Server=x;Password=secret;"
                                          << "Server=x;Password=***;";
        // Blanks around the equals sign are allowed and kept. With no semicolon the value runs to
        // the end of the text, so the closing bracket is masked too.
        QTest::newRow("in a message") << "login failed for [Uid=sa;Pwd = secret]"
                                      << "login failed for [Uid=sa;Pwd = ***";
        // The word alone, without an equals sign, changes nothing.
        QTest::newRow("none") << "no password here"
                              << "no password here";
    }
    void passwordRemoved() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(withoutPassword(text), expected);
    }

    void dialectFromDriver_data() {
        QTest::addColumn<QString>("dbms");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<Dialect>("dialect");
        QTest::newRow("psqlodbc") << "PostgreSQL"
                                  << "psqlodbcw.so" << Dialect::PostgreSql;
        QTest::newRow("freetds") << "Microsoft SQL Server"
                                 << "libtdsodbc.so" << Dialect::SqlServer;
        // With no DBMS name the driver's file name decides.
        QTest::newRow("driver name only") << ""
                                          << "psqlodbcw.so" << Dialect::PostgreSql;
        QTest::newRow("sqlite odbc") << "SQLite"
                                     << "libsqlite3odbc.so" << Dialect::Sqlite;
        // When neither name tells anything, SQL Server is the fallback.
        QTest::newRow("unknown") << ""
                                 << "" << Dialect::SqlServer;
    }
    void dialectFromDriver() {
        QFETCH(QString, dbms);
        QFETCH(QString, driver);
        QFETCH(Dialect, dialect);
        QCOMPARE(odbcDialect(dbms, driver), dialect);
    }
};

QTEST_GUILESS_MAIN(tst_ConnectionString)
#include "tst_connection_string.moc"
