/*
 * Picks the truck rows worth saving and turns each one into the values and SQL text of the
 * statements that save it. The row goes through saveStatements, which fills one update, one delete
 * and one insert; their values() then flatten them into lists for positional binding. The SQL
 * builders make one placeholder per name in the column lists below. Columns and values meet only
 * by position, so a change to a list needs the same change in the matching values(). Nothing here
 * touches a database; the caller runs the statements.
 */
#include "qc/save_selection.h"

#include "platform/db/values.h"
#include "platform/text/number_field.h"

#include <algorithm>

namespace tovrel::qc {

using db::numberVariant;

namespace {

// SavedValueChanges::before relies on this order too: it pairs the first seven update values with
// its own column list and takes the rest as its condition.
const QStringList kUpdateColumns = {"spare1", "spare2", "spare3", "spare4", "n28t", "n28c", "ssms1"};
const QStringList kConditionColumns = {"date", "time", "bp"};
const QStringList kInsertColumns = {
    "date",   "bno",    "sno",    "type",   "m3",  "gubun", "time", "cno", "sms1", "ssms1", "n28t", "n28c",
    "spare1", "spare2", "spare3", "spare4", "g1",  "g2",    "g3",   "s1",  "s2",   "s3",    "c1",   "c2",
    "c3",     "w1",     "w2",     "w3",     "ad1", "ad2",   "ad3",  "ad4", "ad5",  "bp",
};

// "a" = ?, "b" = ? … joined by `separator`: ", " for SET, " AND " for WHERE.
QString assignments(db::Dialect dialect, const QStringList& columns, const QString& separator) {
    QStringList out;
    // With SET a null bound here clears the column, but in a WHERE `= NULL` is never true, so a
    // null condition value matches no row.
    for (const QString& column : columns)
        out.append(db::quoteIdentifier(dialect, column) + " = ?");
    return out.join(separator);
}

// The value both records get: a reading in tenths of a percent, or 0, the plant's mark for
// "no meter reading", for a value the query only filled in (the record has no other place
// to say it was not measured).
std::optional<double> storedMoisture(const TruckRow& truck) {
    // The origin is tested before the value, so a row that is not a reading gives 0 even when its
    // ssms1 is null; null remains only for a reading without a value.
    if (truck.moistureOrigin != MoistureOrigin::Reading) return 0.0;
    if (!truck.ssms1) return std::nullopt;
    // 4.3 percent goes back as 43; rounding drops the binary residue the multiplication can leave.
    return roundHalfAway(*truck.ssms1 * 10, 1);
}

} // namespace

bool isEnteredSpare(const QString& stored) {
    // A text test, no number is parsed: "0.5" counts as entered, "0.05" does not, and a word does.
    return !stored.trimmed().isEmpty() && !stored.startsWith(QLatin1String("0.0"));
}

bool isEntered(const TruckRow& truck) {
    return isEnteredSpare(truck.spare1) || isEnteredSpare(truck.spare2) || isEnteredSpare(truck.spare3) ||
           isEnteredSpare(truck.spare4) || (truck.n28t && *truck.n28t > 0);
}

std::vector<TruckRow> selectEntered(std::span<const TruckRow> trucks) {
    std::vector<TruckRow> out;
    std::copy_if(trucks.begin(), trucks.end(), std::back_inserter(out), isEntered);
    return out;
}

QString copyTime(const QString& time) {
    const QString trimmed = time.trimmed();
    // "093015" becomes "09:30:15", while "9:30:1", also six characters, stays because of its
    // colon. Digits are not checked.
    if (trimmed.size() != 6 || trimmed.contains(u':')) return trimmed;
    return trimmed.left(2) + u':' + trimmed.mid(2, 2) + u':' + trimmed.right(2);
}

QVariantList BatchUpdate::values() const {
    return {spare1,
            spare2,
            spare3,
            spare4,
            numberVariant(n28t),
            numberVariant(n28c),
            numberVariant(ssms1),
            date,
            time,
            numberVariant(bp)};
}

QVariantList CopyDelete::values() const {
    return {date, time, numberVariant(bp)};
}

// Follows kInsertColumns, not the member order of the struct: cno comes after time here.
QVariantList CopyInsert::values() const {
    return {date,
            bno,
            numberVariant(sno),
            type,
            numberVariant(m3),
            gubun,
            time,
            cno,
            numberVariant(sms1),
            numberVariant(ssms1),
            numberVariant(n28t),
            numberVariant(n28c),
            spare1,
            spare2,
            spare3,
            spare4,
            numberVariant(g1),
            numberVariant(g2),
            numberVariant(g3),
            numberVariant(s1),
            numberVariant(s2),
            numberVariant(s3),
            numberVariant(c1),
            numberVariant(c2),
            numberVariant(c3),
            numberVariant(w1),
            numberVariant(w2),
            numberVariant(w3),
            numberVariant(ad1),
            numberVariant(ad2),
            numberVariant(ad3),
            numberVariant(ad4),
            ad5,
            numberVariant(bp)};
}

SaveStatements saveStatements(const TruckRow& truck, const QDate& workDate) {
    const QString rawTime = truck.time.trimmed();
    // The records are matched by the raw time, but the delete and the insert share the rewritten
    // one, so the delete looks for the form the insert writes.
    const QString time = copyTime(truck.time);
    const std::optional<double> ssms1 = storedMoisture(truck);

    SaveStatements out;
    // Filled by member position; swapping two neighbours of the same type would still compile.
    out.update = {truck.spare1, truck.spare2, truck.spare3, truck.spare4, truck.n28t,
                  truck.n28c,   ssms1,        workDate,     rawTime,      truck.bp};
    out.remove = {workDate, time, truck.bp};

    // gubun and ad5 are not assigned below and keep their defaults, 1 and 0.
    CopyInsert& insert = out.insert;
    insert.date = truck.date;
    insert.bno = truck.bn;
    insert.cno = truck.cn;
    insert.sno = truck.sno;
    insert.type = truck.type;
    insert.m3 = truck.m3;
    insert.time = time;
    insert.sms1 = truck.sms1;
    insert.ssms1 = ssms1;
    insert.n28t = truck.n28t;
    insert.n28c = truck.n28c;
    insert.spare1 = truck.spare1;
    insert.spare2 = truck.spare2;
    insert.spare3 = truck.spare3;
    insert.spare4 = truck.spare4;
    insert.g1 = truck.g1;
    insert.g2 = truck.g2;
    insert.g3 = truck.g3;
    insert.s1 = truck.s1;
    insert.s2 = truck.s2;
    insert.s3 = truck.s3;
    insert.c1 = truck.c1;
    insert.c2 = truck.c2;
    insert.c3 = truck.c3;
    insert.w1 = truck.w1;
    insert.w2 = truck.w2;
    insert.w3 = truck.w3;
    insert.ad1 = truck.ad1;
    insert.ad2 = truck.ad2;
    insert.ad3 = truck.ad3;
    insert.ad4 = truck.ad4;
    insert.bp = truck.bp;
    return out;
}

QString batchUpdateSql(db::Dialect dialect) {
    return "UPDATE " + db::quoteIdentifier(dialect, "ds1000000") + " SET " +
           assignments(dialect, kUpdateColumns, ", ") + " WHERE " +
           assignments(dialect, kConditionColumns, " AND ");
}

QString copyDeleteSql(db::Dialect dialect, const QString& copyTable) {
    return "DELETE FROM " + copyTable + " WHERE " + assignments(dialect, kConditionColumns, " AND ");
}

QString copyInsertSql(db::Dialect dialect, const QString& copyTable) {
    QStringList columns;
    for (const QString& column : kInsertColumns)
        columns.append(db::quoteIdentifier(dialect, column));
    // The placeholder count follows the column list by itself; CopyInsert::values() must be kept
    // at the same 34 entries by hand.
    QStringList placeholders(kInsertColumns.size(), QStringLiteral("?"));
    return "INSERT INTO " + copyTable + " (" + columns.join(", ") + ") VALUES (" + placeholders.join(", ") +
           ")";
}

// Takes 37 values: the first three feed the delete, the other 34 the insert.
QString copyReplaceSql(db::Dialect dialect, const QString& copyTable) {
    // The copy has no unique key, so the insert need not wait for the delete; the delete
    // reads the statement's snapshot and never sees the new row.
    return "WITH removed AS (" + copyDeleteSql(dialect, copyTable) + ") " + copyInsertSql(dialect, copyTable);
}

const QStringList& copyInsertColumns() {
    return kInsertColumns;
}

} // namespace tovrel::qc
