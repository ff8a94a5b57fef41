/*
 * Keeps the head office's table of plants and adds up a day's production of each plant from that
 * plant's own database. The HeadOfficePlants constructor loads the table once into m_plants, and
 * find and days work on that copy, so a plant registered later shows up only in a new object. For
 * each plant, day() turns the office settings to the plant's database, gives it a work folder of
 * its own and runs the panel routines there without a screen.
 */
#include "cli/head_office_plants.h"

#include "cli/headless_panel.h"
#include "cli/headless_qc.h"
#include "shell/kept_message.h"
#include "shell/run_opening.h"

#include "platform/core/clock.h"
#include "platform/core/dialogs.h"
#include "platform/core/status_text.h"
#include "platform/db/statement.h"
#include "platform/paths/work_folder.h"

#include <QDir>
#include <QSqlQuery>

namespace tovrel {

namespace {

QString quoted(const QString& name) {
    return db::quoteIdentifier(db::Dialect::PostgreSql, name);
}

} // namespace

void registerPlant(const db::Connection& office, const PlantCodes& codes, const QString& name,
                   const QString& database) {
    // ON CONFLICT needs a unique constraint or index over the two code columns. NULLIF turns an
    // empty new name into NULL, so COALESCE falls back to the stored one; the database is replaced
    // in either case.
    db::execute(
        office,
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?) ON CONFLICT (%2, %3) DO UPDATE "
                       "SET %4 = COALESCE(NULLIF(EXCLUDED.%4, ''), %1.%4), %5 = EXCLUDED.%5")
            .arg(quoted(headOfficePlantsTable), quoted(QStringLiteral("법인코드")),
                 quoted(QStringLiteral("공장코드")), quoted(QStringLiteral("name")),
                 quoted(QStringLiteral("database"))),
        {codes.corporation, codes.plant, name, database});
}

Settings plantDatabaseSettings(const Settings& office, const QString& database) {
    Settings plant = office;
    plant.qc.database = database;
    // The silo settings take the office's QC server and login, so both connections of the plant
    // end in the same database.
    plant.silo.server = office.qc.server;
    plant.silo.database = database;
    plant.silo.user = office.qc.user;
    plant.silo.password = office.qc.password;
    plant.silo.driver = office.qc.driver;
    return plant;
}

QString plantWorkFolder(const QString& officeFolder, const PlantCodes& codes) {
    // Codes 10 and 2 give plants/10_2. Making the inner excel folder creates the missing parents
    // with it, and mkpath also succeeds when they already exist.
    const QString folder =
        QDir(officeFolder).filePath(QStringLiteral("plants/%1_%2").arg(codes.corporation, codes.plant));
    if (!QDir().mkpath(QDir(folder).filePath(QStringLiteral("excel"))))
        throw std::runtime_error(QStringLiteral("the folder %1 cannot be made").arg(folder).toStdString());
    return folder;
}

HeadOfficePlants::HeadOfficePlants(const QString& workdir, const Settings& settings, Dialogs& dialogs)
    : m_workdir(workdir), m_settings(settings) {
    // The run lasts no longer than the constructor: the rows are copied into m_plants, and the
    // inner block ends the query and its connection handle before the run goes.
    OpenRun run(workdir, m_settings, SystemClock().today());
    run.requireConnections(dialogs);
    {
        const db::Connection office = run.connections.connection(run.state.nhnd);
        for (const QString& statement : headOfficeDirectoryStatements())
            db::execute(office, statement);
        QSqlQuery rows =
            db::execute(office, QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 ORDER BY %1, %2")
                                    .arg(quoted(QStringLiteral("법인코드")),
                                         quoted(QStringLiteral("공장코드")), quoted(QStringLiteral("name")),
                                         quoted(QStringLiteral("database")), quoted(headOfficePlantsTable)));
        while (rows.next())
            m_plants << HeadOfficePlant{{rows.value(0).toString(), rows.value(1).toString()},
                                        rows.value(2).toString(),
                                        rows.value(3).toString()};
    }
}

// The codes are compared as text, so "1" does not find "01". The pointer leads into m_plants and
// is valid only while this object lives.
const HeadOfficePlant* HeadOfficePlants::find(const PlantCodes& codes) const {
    for (const HeadOfficePlant& plant : m_plants)
        if (plant.codes.corporation == codes.corporation && plant.codes.plant == codes.plant) return &plant;
    return nullptr;
}

PlantDay HeadOfficePlants::day(const HeadOfficePlant& plant, const QDate& date) const {
    PlantDay result{plant};
    // A plant whose tables cannot be read is one line of the list, not the end of it.
    KeptMessage failure;
    SystemClock clock;
    QString folder;
    try {
        folder = plantWorkFolder(m_workdir, plant.codes);
    } catch (const std::exception& e) {
        result.readable = false;
        result.error = QString::fromUtf8(e.what());
        return result;
    }
    HeadlessPanel panel(folder, plantDatabaseSettings(m_settings, plant.database), failure, clock);
    // v_bp selects the unit and must be set before the load. Units with 120.5 and 80 m3 give
    // 200.5; if unit 2 fails, unit 1's sums stay in the result, so callers must look at readable
    // first.
    for (int unit : {1, 2}) {
        panel.state().v_bp = unit;
        PlainStatusText status;
        if (!panel.session().disp_chul2(date, QStringLiteral("A"), status)) {
            result.readable = false;
            // The message kept from the dialogs goes before the status line; simplified() folds
            // its line breaks so that it fits one line of the list.
            result.error = failure.kept.isEmpty() ? status.text() : failure.kept.simplified();
            return result;
        }
        result.totalM3 += panel.session().totalM3();
        result.batches += panel.session().batchCount();
    }
    return result;
}

QList<PlantDay> HeadOfficePlants::days(const QDate& date) const {
    QList<PlantDay> result;
    for (const HeadOfficePlant& plant : m_plants)
        result << day(plant, date);
    return result;
}

} // namespace tovrel
