#include "shell/plant_init.h"

#include "platform/db/transaction.h"
#include "shell/plant_statements.h"
#include "shell/plant_tables.h"

namespace tovrel {

namespace {

PpSettings newPlantSettings() {
    PpSettings settings;
    settings.sx = QStringLiteral("1");
    settings.wqc = QStringLiteral("QC");
    settings.w1w2 = QStringLiteral("W1/W2");
    settings.lq1 = 100;
    settings.lq2 = 0;
    settings.spc_time = QStringLiteral("47");
    return settings;
}

// Aggregates and sands within 3 %, cements and waters within 1 %, admixtures within 3 %;
// aggregates and sands snap to 5 kg, cements to 1 kg, waters to 0.5 kg, admixtures to 0.01 kg.
RandRow newPlantRand() {
    RandRow row;
    Tolerances& t = row.tolerances;
    t.g1 = t.g2 = t.g3 = t.g4 = t.g5 = 3;
    t.s1 = t.s2 = t.s3 = 3;
    t.c1 = t.c2 = t.c3 = 1;
    t.w1 = t.w2 = 1;
    t.ad1 = t.ad2 = t.ad3 = t.ad4 = t.ad5 = 3;
    t.kan = 60;
    Increments& e = row.increments;
    e.eg1 = e.eg2 = e.eg3 = e.eg4 = e.eg5 = 5;
    e.es1 = e.es2 = e.es3 = 5;
    e.ec1 = e.ec2 = e.ec3 = 1;
    e.ew1 = e.ew2 = 0.5;
    e.ead1 = e.ead2 = e.ead3 = e.ead4 = e.ead5 = 0.01;
    e.bno = 1;
    return row;
}

EtcRow newPlantEtc() { return {0, 1, 1}; }

void insert(const db::Connection& connection, const RunState& state, const QString& table, const NamedValues& row) {
    QStringList columns;
    QVariantList values;
    for (const auto& [column, value] : row) {
        columns << column;
        values << value;
    }
    db::StatementResult result = insertPlantRow(connection, state, table, columns, values);
    if (!result.ok()) throw db::DbException(*result.error, QStringLiteral("INSERT INTO ") + table);
}

} // namespace

QStringList initialisePlant(const db::Connection& connection, const RunState& state) {
    QStringList added;
    db::Transaction transaction(connection);
    for (const int unit : {1, 2}) {
        const QString pp = plantTableName(PlantTable::Pp, unit);
        if (countPlantRows(connection, state, pp) == 0) {
            TimeBandRow dayStart, dayEnd;
            dayStart.time = QStringLiteral("0000");
            dayEnd.time = QStringLiteral("2400");
            insert(connection, state, pp, namedValues(dayStart) + namedValues(newPlantSettings()));
            insert(connection, state, pp, namedValues(dayEnd));
            added << pp;
        }
        const QString rand = plantTableName(PlantTable::Rand, unit);
        if (countPlantRows(connection, state, rand) == 0) {
            insert(connection, state, rand, namedValues(newPlantRand()));
            added << rand;
        }
        const QString etc = plantTableName(PlantTable::Etc, unit);
        if (countPlantRows(connection, state, etc) == 0) {
            insert(connection, state, etc, namedValues(newPlantEtc()));
            added << etc;
        }
    }
    transaction.commit();
    return added;
}

} // namespace tovrel
