/*
 * Gives a plant the starting rows it lacks. Small builders fill the default settings, tolerances
 * and options, namedValues turns them into column and value pairs, and insert writes them under
 * the run's plant codes. initialisePlant drives this for both units: it counts the rows of each
 * table and inserts only where the count is zero, all inside one transaction. A failed insert is
 * thrown as an exception, so control leaves before the commit. The headers table is handled apart,
 * because its one row is shared by the whole database.
 */
#include "shell/plant_init.h"

#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shell/plant_statements.h"
#include "shell/plant_tables.h"

namespace tovrel {

namespace {

// These values go only into the "0000" row of a unit's pp table; the "2400" row is written without
// them.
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

EtcRow newPlantEtc() {
    // Filled by position, so reordering the members of EtcRow would change which of them gets the
    // 0.
    return {0, 1, 1};
}

// The row must not contain the plant codes, because insertPlantRow puts both in front of the given
// columns. The error it returns is turned into an exception here, which is what stops
// initialisePlant before its commit.
void insert(const db::Connection& connection, const RunState& state, const QString& table,
            const NamedValues& row) {
    QStringList columns;
    QVariantList values;
    for (const auto& [column, value] : row) {
        columns << column;
        values << value;
    }
    db::StatementResult result = insertPlantRow(connection, state, table, columns, values);
    if (!result.ok()) throw db::DbException(*result.error, QStringLiteral("INSERT INTO ") + table);
}

// The item names and densities of a new plant: the grid's own captions and the densities
// of common sands and gravel, so that the sand-aggregate ratio means something from the
// first day; the QC staff change them in the item-names dialog.
NamedValues newPlantHeaders() {
    NamedValues row;
    // The column name in capitals serves as the caption, so column g1 gets "G1" and ad4 gets
    // "AD4".
    for (const char* material :
         {"g1", "g2", "s1", "s2", "w1", "w2", "c1", "c2", "c3", "ad1", "ad2", "ad3", "ad4"})
        row.append({QString::fromLatin1(material), QString::fromLatin1(material).toUpper()});
    row.append({QStringLiteral("spare1"), QStringLiteral("슬럼프예측1")});
    row.append({QStringLiteral("spare2"), QStringLiteral("슬럼프예측2")});
    row.append({QStringLiteral("spare3"), QStringLiteral("슬럼프예측3")});
    row.append({QStringLiteral("spare4"), QStringLiteral("SPARE4")});
    row.append({QStringLiteral("s1m"), 2.60});
    row.append({QStringLiteral("s2m"), 2.60});
    row.append({QStringLiteral("g1m"), 2.65});
    return row;
}

// The item-names table holds one row for the whole database, without plant codes.
bool hasHeadersRow(const db::Connection& connection) {
    // COUNT(*) yields a record even for an empty table, so the value decides and not merely the
    // presence of a record.
    QSqlQuery count = db::execute(connection, QStringLiteral("SELECT COUNT(*) FROM headers"));
    return count.next() && count.value(0).toLongLong() > 0;
}

// Builds its own statement instead of using insertPlantRow, which would add the two plant code
// columns that headers does not have. Columns, markers and values grow together in one loop, so
// they always match in number and order.
void insertHeaders(const db::Connection& connection) {
    QStringList columns, markers;
    QVariantList values;
    for (const auto& [column, value] : newPlantHeaders()) {
        columns << db::quoteIdentifier(connection.dialect, column);
        markers << QStringLiteral("?");
        values << value;
    }
    const QString sql = QStringLiteral("INSERT INTO headers (%1) VALUES (%2)")
                            .arg(columns.join(QStringLiteral(", ")), markers.join(QStringLiteral(", ")));
    const db::StatementResult result = db::tryExecute(connection, sql, values);
    if (!result.ok()) throw db::DbException(*result.error, sql);
}

} // namespace

QStringList initialisePlant(const db::Connection& connection, const RunState& state) {
    QStringList added;
    // Opened before the first count, so that the checks and the inserts for both units and for
    // headers belong to the same transaction.
    db::Transaction transaction(connection);
    for (const int unit : {1, 2}) {
        const QString pp = plantTableName(PlantTable::Pp, unit);
        // One existing row is enough to leave the table alone: a unit that has "0000" but no
        // "2400" is not completed.
        if (countPlantRows(connection, state, pp) == 0) {
            TimeBandRow dayStart, dayEnd;
            dayStart.time = QStringLiteral("0000");
            dayEnd.time = QStringLiteral("2400");
            // Joins the band's columns and the settings' columns into a single row; the closing
            // row below has its band alone.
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
    // Checked once, outside the loop over units. When a second plant is set up in the same
    // database, the row is already there and "headers" is not reported.
    if (!hasHeadersRow(connection)) {
        insertHeaders(connection);
        added << QStringLiteral("headers");
    }
    // The names in added are handed back only after the commit, so a caller never receives a list
    // of rows that an exception has undone.
    transaction.commit();
    return added;
}

} // namespace tovrel
