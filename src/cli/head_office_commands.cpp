/*
 * Links a plant's PostgreSQL database to the head office by replication and lists the plants
 * received there. The first argument picks the action. publish reads what the plant's server
 * already has and lets publishStatements derive the SQL from it; subscribe prepares the office
 * database, then the plant's own database there, and registers the plant last. Both reach a server
 * through OpenDatabase, which drops its connections when its scope ends, and send SQL through
 * runOrPrint, so --print can show it instead. plants leaves the reading to HeadOfficePlants and
 * prints one line for each entry.
 */
#include "cli/commands.h"
#include "cli/console_dialogs.h"
#include "cli/head_office_plants.h"
#include "cli/headless_qc.h"
#include "shell/run_opening.h"

#include "platform/db/connections.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/paths/work_folder.h"
#include "shell/head_office_replication.h"
#include "shell/run_state.h"
#include "shell/schema.h"
#include "shell/settings.h"

#include "platform/text/number_field.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <cstdio>

namespace tovrel {
namespace {

const char* const kUsage =
    "usage: tovrel head-office publish [--role NAME] [--print]\n"
    "       tovrel head-office subscribe --plant CORP/PLANT --host HOST [--port N] --database DB\n"
    "                                    [--role NAME] [--passfile FILE] [--name TEXT] [--print]\n"
    "       tovrel head-office plants [--date yyyy.mm.dd]";

// The password of the replication login, from the environment only: never an argument
// (other users see those) and never a file of ours.
const char* const kPasswordVariable = "TOVREL_REPLICATION_PASSWORD";

// Results go to stdout while ConsoleDialogs writes to stderr, so the SQL shown by --print can be
// redirected to a file without messages in between.
void print(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
}

// The working folder's QC connection (and its silo one, which the connect routine opens
// with it), which must be a PostgreSQL server: replication is PostgreSQL's own.
struct OpenDatabase {
    RunState state;
    db::Connections connections;
    db::Connection qc;

    // Checks in two steps: the backend setting before connecting, the dialect afterwards, because
    // ODBC can lead to other servers than PostgreSQL. An object that was built therefore always
    // holds a PostgreSQL connection in `qc`.
    OpenDatabase(const Settings& settings, const WorkFolder& work) {
        if (settings.backend != DatabaseBackend::Odbc)
            throw std::runtime_error("the head office link needs the QC database on a PostgreSQL server "
                                     "([database] backend = odbc in tovrel.ini)");
        ConsoleDialogs dialogs;
        openConnections(settings, work, state, connections, dialogs);
        if (state.connck != 0) {
            // Dropped by hand because the destructor does not run for an object whose constructor
            // throws.
            connections.dropAll();
            throw RunOpenError(RunOpenError::Step::Connections,
                               QStringLiteral("the databases cannot be reached (see the message above)"));
        }
        qc = connections.connection(state.nhnd);
        if (qc.dialect != db::Dialect::PostgreSql)
            throw std::runtime_error("the head office link needs the QC database on a PostgreSQL server");
    }
    ~OpenDatabase() {
        // The object's own handle is released first, so that it no longer refers to a connection
        // when they are dropped.
        qc = {};
        connections.dropAll();
    }
};

// True when the query yields at least one row. The values are bound to the question marks, so
// names need no quoting in the SQL.
bool rowExists(const db::Connection& connection, const QString& sql, const QVariantList& parameters) {
    return db::execute(connection, sql, parameters).next();
}

// Runs the statements, or with --print only shows them for a review.
void runOrPrint(const db::Connection& connection, const QStringList& statements, bool printOnly) {
    for (const QString& statement : statements) {
        if (printOnly)
            print(statement + u';');
        else
            db::execute(connection, statement);
    }
}

// Needs a state that has been through openConnections. Codes that plantCodesError refuses stop the
// run here, before publication names and row filters are built from them.
PlantCodes plantCodesOf(const RunState& state) {
    const PlantCodes codes{state.V_법인코드, state.V_공장코드};
    if (const QString error = plantCodesError(codes); !error.isEmpty())
        throw std::runtime_error(QStringLiteral("[plant] in tovrel.ini: %1").arg(error).toStdString());
    return codes;
}

// Collects the database name, the tables and whether publication and login exist, then leaves the
// choice of statements to publishStatements. The lookups run with --print too, so even a mere
// display needs a reachable server.
int publish(const Invocation& inv, QStringList args) {
    PlantReplicationState wanted;
    if (const QString role = takeOption(args, QStringLiteral("--role")); !role.isEmpty())
        wanted.roleName = role;
    const bool printOnly = takeFlag(args, QStringLiteral("--print"));
    expectNoMoreArguments(args);
    requireWorkFolder(inv);
    const WorkFolder work(inv.workdir);
    OpenDatabase open(inv.settings, work);
    const PlantCodes codes = plantCodesOf(open.state);

    {
        QSqlQuery name = db::execute(open.qc, QStringLiteral("SELECT current_database()"));
        if (name.next()) wanted.database = name.value(0).toString();
    }
    {
        QSqlQuery tables = db::execute(
            open.qc,
            QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = ?"),
            {QStringLiteral("public")});
        // These names are used again after the commit, to tell which tables could not be published
        // because the database lacks them.
        while (tables.next())
            wanted.tables << tables.value(0).toString();
    }
    wanted.publicationExists = rowExists(
        open.qc, QStringLiteral("SELECT 1 FROM pg_publication WHERE pubname = ?"), {publicationName(codes)});
    wanted.roleExists =
        rowExists(open.qc, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {wanted.roleName});
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString password = env.value(QLatin1String(kPasswordVariable));
    // PostgreSQL accepts a SCRAM verifier in place of a password, so the password itself need not
    // stand in the SQL. With --print no verifier is computed, and without the variable an existing
    // password is left alone.
    if (!password.isEmpty() && !printOnly) {
        QByteArray salt(16, '\0');
        // A fresh random salt in each run: the same password gives a different verifier every
        // time.
        QRandomGenerator::system()->generate(salt.begin(), salt.end());
        wanted.passwordVerifier = scramSha256Verifier(password, salt);
    }

    const QStringList statements = publishStatements(codes, wanted);
    // Returns before the summary below, which speaks of tables as published and would be untrue
    // when nothing ran.
    if (printOnly) {
        runOrPrint(open.qc, statements, true);
        return 0;
    }
    {
        // All or nothing: a refused statement (a login that may not create roles) leaves the
        // plant as it was.
        db::Transaction transaction(open.qc);
        runOrPrint(open.qc, statements, false);
        transaction.commit();
    }

    print(QStringLiteral("plant %1: publication %2 of database %3")
              .arg(codes.text(), publicationName(codes), wanted.database));
    for (const PublishedTable& table : publishedTables(codes)) {
        if (!wanted.tables.contains(table.name)) {
            print(
                QStringLiteral("  %1: not in the database (tovrel db init), not published").arg(table.name));
            continue;
        }
        // Rows under other codes, or none, stay at the plant: say how many, so that nobody
        // takes the head office's figures for the whole table.
        int kept = 0;
        // A table without a row filter is published whole, so nothing is counted and `kept` stays
        // 0.
        if (!table.rowFilter.isEmpty()) {
            // The IS NULL tests are needed because NOT of a comparison with NULL is NULL, and
            // WHERE drops such rows. With 7 rows under the plant's codes, 2 under others and 1
            // without a code, NOT alone would count 2; the full condition counts 3.
            QSqlQuery count = db::execute(
                open.qc, QStringLiteral("SELECT count(*) FROM %1 WHERE NOT (%2) OR %3 IS NULL OR %4 IS NULL")
                             .arg(db::quoteIdentifier(db::Dialect::PostgreSql, table.name), table.rowFilter,
                                  db::quoteIdentifier(db::Dialect::PostgreSql, QStringLiteral("법인코드")),
                                  db::quoteIdentifier(db::Dialect::PostgreSql, QStringLiteral("공장코드"))));
            if (count.next()) kept = count.value(0).toInt();
        }
        print(kept == 0 ? QStringLiteral("  %1: published").arg(table.name)
                        : QStringLiteral("  %1: published; %2 rows under other or no plant codes stay here")
                              .arg(table.name)
                              .arg(kept));
    }
    print(password.isEmpty() ? QStringLiteral("login %1: password left as it was (set %2 to set one)")
                                   .arg(wanted.roleName, QLatin1String(kPasswordVariable))
                             : QStringLiteral("login %1: password set").arg(wanted.roleName));
    return 0;
}

// Works through up to three connections: the office database for the directory and CREATE
// DATABASE, the plant's database for tables and subscription, and the office again for the
// registration. A failure on the way leaves the earlier steps in place, and a repeated call goes
// on from them, since the existing database and subscription are looked up first.
int subscribe(const Invocation& inv, QStringList args) {
    const QString plantText = takeOption(args, QStringLiteral("--plant"));
    const PlantCodes codes = parsePlantCodes(plantText);
    if (plantText.isEmpty()) throw UsageError("head-office subscribe needs --plant CORP/PLANT");
    // A usage error, because these codes were typed on the command line; plantCodesOf reads its
    // codes from the settings and fails with status 1.
    if (const QString error = plantCodesError(codes); !error.isEmpty())
        throw UsageError(QStringLiteral("--plant %1: %2").arg(plantText, error).toStdString());
    PlantConnection plant;
    plant.host = takeOption(args, QStringLiteral("--host"));
    plant.database = takeOption(args, QStringLiteral("--database"));
    if (plant.host.isEmpty() || plant.database.isEmpty())
        throw UsageError(
            "head-office subscribe needs --host HOST and --database DB (the plant's QC database)");
    if (const QString port = takeOption(args, QStringLiteral("--port")); !port.isEmpty()) {
        bool ok = false;
        plant.port = port.toInt(&ok);
        // Text that is not wholly a number fails through ok, and the range test catches the rest:
        // "5432x", "0" and "70000" are all refused. Without --port the default of PlantConnection
        // stands.
        if (!ok || plant.port < 1 || plant.port > 65535) throw UsageError("--port needs a port number");
    }
    if (const QString role = takeOption(args, QStringLiteral("--role")); !role.isEmpty()) plant.user = role;
    plant.passfile = takeOption(args, QStringLiteral("--passfile"));
    const QString name = takeOption(args, QStringLiteral("--name"));
    const bool printOnly = takeFlag(args, QStringLiteral("--print"));
    expectNoMoreArguments(args);
    requireWorkFolder(inv);

    const WorkFolder work(inv.workdir);
    const Settings& settings = inv.settings;
    const QString database = plantDatabaseName(codes);
    {
        OpenDatabase office(settings, work);
        runOrPrint(office.qc, headOfficeDirectoryStatements(), printOnly);
        // Asked first because PostgreSQL has no CREATE DATABASE IF NOT EXISTS. Nor does it allow
        // that statement inside a transaction block, so none is opened here.
        const bool exists =
            rowExists(office.qc, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {database});
        if (!exists)
            runOrPrint(office.qc,
                       {QStringLiteral("CREATE DATABASE %1")
                            .arg(db::quoteIdentifier(db::Dialect::PostgreSql, database))},
                       printOnly);
    }
    if (printOnly) {
        // What runs in the plant's database once it exists.
        print(QStringLiteral("-- in database %1:").arg(database));
        for (const QString& statement : schemaStatements(db::Dialect::PostgreSql, SchemaPart::Qc))
            print(statement + u';');
        // Shown as for a first subscription: the plant's database is not opened with --print, so
        // whether it already has one is not known.
        for (const QString& statement : subscribeStatements(codes, plant, false))
            print(statement + u';');
        return 0;
    }

    // The plant's tables, made as a plant's own are: replication copies rows, not tables.
    OpenDatabase plantDatabase(plantDatabaseSettings(settings, database), work);
    // Runs on every subscribe, not just the first, so these statements must tolerate tables that
    // already exist. They come before the subscription because PostgreSQL refuses to subscribe to
    // a table that is absent on the receiving side.
    runOrPrint(plantDatabase.qc, schemaStatements(db::Dialect::PostgreSql, SchemaPart::Qc), false);
    const bool subscribed =
        rowExists(plantDatabase.qc, QStringLiteral("SELECT 1 FROM pg_subscription WHERE subname = ?"),
                  {subscriptionName(codes)});
    // No transaction here, unlike publish: PostgreSQL refuses CREATE SUBSCRIPTION inside one when
    // it also creates the replication slot.
    runOrPrint(plantDatabase.qc, subscribeStatements(codes, plant, subscribed), false);
    // Listed only once it is subscribed: a plant that could not be reached is not shown.
    {
        OpenDatabase office(settings, work);
        registerPlant(office.qc, codes, name, database);
    }
    print(QStringLiteral("plant %1: %2 %3 into database %4")
              .arg(codes.text(),
                   subscribed ? QStringLiteral("subscription refreshed:")
                              : QStringLiteral("subscription made:"),
                   subscriptionName(codes), database));
    return 0;
}

// Without --date the start-up date counts, so --today moves this list too. A plant that cannot be
// read keeps its line, with the reason at the end, and the status is still 0.
int plants(const Invocation& inv, QStringList args) {
    const QDate day = takeDateOption(args, QStringLiteral("head-office plants"), startDay(inv));
    expectNoMoreArguments(args);
    requireWorkFolder(inv);
    ConsoleDialogs dialogs;
    const HeadOfficePlants office(inv.workdir, inv.settings, dialogs);
    for (const PlantDay& plant : office.days(day))
        print(QStringLiteral("%1 %2 %3 m3 %4 batches%5")
                  .arg(plant.plant.codes.text(),
                       plant.plant.name.isEmpty() ? QStringLiteral("-") : plant.plant.name,
                       decimalText(plant.totalM3, 2))
                  .arg(plant.batches)
                  .arg(plant.readable ? QString() : QStringLiteral(" (not readable: ") + plant.error + u')'));
    return 0;
}

} // namespace

int runHeadOfficeCommand(int argc, char* argv[], const Invocation& inv) {
    // Qt loads its SQL drivers as plugins and needs an application object for that, so it is made
    // before any action opens a connection and outlives them all.
    QCoreApplication app(argc, argv);
    QStringList args = inv.args;
    const QString action = args.isEmpty() ? QString() : args.takeFirst();
    if (action == u"publish") return publish(inv, args);
    if (action == u"subscribe") return subscribe(inv, args);
    if (action == u"plants") return plants(inv, args);
    // Reached with no action or an unknown one; as a UsageError the usage text goes to stderr with
    // status 2.
    throw UsageError(kUsage);
}

} // namespace tovrel
