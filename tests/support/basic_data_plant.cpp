/*
 * Builds a new plant in a test database and changes or reads it through that database's
 * connection. The schema has to exist before the plant's rows are written, and the run state gets
 * its handle and change author last. Failed changes surface as db::DbException, so a broken
 * fixture stops the test.
 */
#include "support/basic_data_plant.h"

#include "platform/db/statement.h"
#include "shell/plant_init.h"
#include "shell/plant_statements.h"
#include "shell/plant_tables.h"
#include "shell/schema.h"

namespace tovrel::test {

BasicDataPlant::BasicDataPlant(TestDatabase& database) : m_database(database) {
    for (const QString& statement : schemaStatements(qc().dialect, SchemaPart::Qc))
        db::execute(qc(), statement);
    initialisePlant(qc(), state);
    state.nhnd = database.handle();
    // The author is given the address of this object's own clock, so the state must not be used
    // after the plant is gone.
    state.changeAuthor = {QStringLiteral("QC @ test"), QStringLiteral("tester"), &clock};
}

std::vector<ChangeLogEntry> BasicDataPlant::log() const {
    return readChangeLog(qc(), {});
}

void BasicDataPlant::setMixNumber(int unit, int mixNumber) {
    if (std::optional<db::DbError> failure = setCurrentMixNumber(qc(), state, unit, mixNumber))
        throw db::DbException(*failure, QStringLiteral("sx"));
}

void BasicDataPlant::setBands(int unit, const QStringList& times) {
    const QString table = db::quoteIdentifier(qc().dialect, plantTableName(PlantTable::Pp, unit));
    // An empty list of times leaves the unit without bands. New bands get sx 1, so a mix number
    // set earlier is lost.
    run(QStringLiteral("DELETE FROM %1").arg(table));
    for (const QString& time : times) {
        const db::StatementResult inserted =
            insertPlantRow(qc(), state, plantTableName(PlantTable::Pp, unit), {"time", "sx"}, {time, "1"});
        if (!inserted.ok()) throw db::DbException(*inserted.error, QStringLiteral("pp"));
    }
}

void BasicDataPlant::run(const QString& sql, const QVariantList& values) const {
    db::execute(qc(), sql, values);
}

} // namespace tovrel::test
