#include "shell/plant_tables.h"

#include "platform/db/statement.h"
#include "platform/text/leading_number.h"
#include "shell/column_binding.h"
#include "shell/plant_statements.h"
#include "shell/run_state.h"

#include <cmath>
#include <stdexcept>

namespace tovrel {

namespace {

// A column with `edited` false is still selected and still appears in namedValues, but
// bandBindings(true) drops it, so no UPDATE built from that list touches it.
struct BandColumn {
    ColumnBinding<TimeBandRow> binding;
    bool edited; // written by the time-band editor and carried by the copy between units
};

// Holds 31 columns, 23 of them edited. The other eight, such as smg4 and hoy2, are read but keep
// their stored value when a band is saved or copied. The list is built at the first call and
// handed out by reference after that.
const std::vector<BandColumn>& bandColumns() {
    static const std::vector<BandColumn> columns{
        {{"time", &TimeBandRow::time}, true},      {{"smg1", &TimeBandRow::smg1}, true},
        {{"smg2", &TimeBandRow::smg2}, true},      {{"smg3", &TimeBandRow::smg3}, true},
        {{"smg4", &TimeBandRow::smg4}, false},     {{"sms1", &TimeBandRow::sms1}, true},
        {{"sms2", &TimeBandRow::sms2}, true},      {{"sms3", &TimeBandRow::sms3}, true},
        {{"ejg1s1", &TimeBandRow::ejg1s1}, true},  {{"ejg1s2", &TimeBandRow::ejg1s2}, true},
        {{"ejg1s3", &TimeBandRow::ejg1s3}, true},  {{"ejg2s1", &TimeBandRow::ejg2s1}, true},
        {{"ejg2s2", &TimeBandRow::ejg2s2}, true},  {{"ejg2s3", &TimeBandRow::ejg2s3}, true},
        {{"ejg3s1", &TimeBandRow::ejg3s1}, false}, {{"ejg3s2", &TimeBandRow::ejg3s2}, false},
        {{"ejg4s1", &TimeBandRow::ejg4s1}, false}, {{"ejg4s2", &TimeBandRow::ejg4s2}, false},
        {{"ejs1g1", &TimeBandRow::ejs1g1}, true},  {{"ejs1g2", &TimeBandRow::ejs1g2}, true},
        {{"ejs1g3", &TimeBandRow::ejs1g3}, true},  {{"ejs1g4", &TimeBandRow::ejs1g4}, false},
        {{"ejs2g1", &TimeBandRow::ejs2g1}, true},  {{"ejs2g2", &TimeBandRow::ejs2g2}, true},
        {{"ejs2g3", &TimeBandRow::ejs2g3}, true},  {{"ejs2g4", &TimeBandRow::ejs2g4}, false},
        {{"ejs3g1", &TimeBandRow::ejs3g1}, true},  {{"ejs3g2", &TimeBandRow::ejs3g2}, true},
        {{"ejs3g3", &TimeBandRow::ejs3g3}, true},  {{"hoy1", &TimeBandRow::hoy1}, true},
        {{"hoy2", &TimeBandRow::hoy2}, false},
    };
    return columns;
}

// Filters bandColumns() into a new list, keeping its order. True gives the 23 columns
// updateTimeBand sets; false gives all 31, as pp() and namedValues need them. A SELECT and the
// code reading its records must use the same argument, since values are matched by position.
ColumnBindings<TimeBandRow> bandBindings(bool editedOnly) {
    ColumnBindings<TimeBandRow> bindings;
    for (const BandColumn& column : bandColumns())
        if (column.edited || !editedOnly) bindings.push_back(column.binding);
    return bindings;
}

// These 25 columns follow the identity and the 31 band columns in the pp SELECT, at positions 32
// to 56. The order inside the list is free, because the SELECT and the reading both walk it, but
// each name must exist in pp1 as well as pp2.
const ColumnBindings<PpSettings>& settingsColumns() {
    static const ColumnBindings<PpSettings> columns{
        {"sx", &PpSettings::sx},
        {"wqc", &PpSettings::wqc},
        {"w1w2", &PpSettings::w1w2},
        {"lq1", &PpSettings::lq1},
        {"lq2", &PpSettings::lq2},
        {"g1", &PpSettings::g1},
        {"g2", &PpSettings::g2},
        {"g3", &PpSettings::g3},
        {"g4", &PpSettings::g4},
        {"g5", &PpSettings::g5},
        {"sand", &PpSettings::sand},
        {"sand2", &PpSettings::sand2},
        {"sand3", &PpSettings::sand3},
        {"cement", &PpSettings::cement},
        {"cement2", &PpSettings::cement2},
        {"cement3", &PpSettings::cement3},
        {"water", &PpSettings::water},
        {"water2", &PpSettings::water2},
        {"adm", &PpSettings::adm},
        {"adm1", &PpSettings::adm1},
        {"adm2", &PpSettings::adm2},
        {"adm3", &PpSettings::adm3},
        {"adm4", &PpSettings::adm4},
        {"wchk", &PpSettings::wchk},
        {"spc_time", &PpSettings::spc_time},
    };
    return columns;
}

// The first 19 values of a rand record, positions 0 to 18. No name here may also occur in
// incrementColumns(), because namedValues joins both lists into one set of names.
const ColumnBindings<Tolerances>& toleranceColumns() {
    static const ColumnBindings<Tolerances> columns{
        {"g1", &Tolerances::g1},   {"g2", &Tolerances::g2},   {"g3", &Tolerances::g3},
        {"g4", &Tolerances::g4},   {"g5", &Tolerances::g5},   {"s1", &Tolerances::s1},
        {"s2", &Tolerances::s2},   {"s3", &Tolerances::s3},   {"c1", &Tolerances::c1},
        {"c2", &Tolerances::c2},   {"c3", &Tolerances::c3},   {"w1", &Tolerances::w1},
        {"w2", &Tolerances::w2},   {"ad1", &Tolerances::ad1}, {"ad2", &Tolerances::ad2},
        {"ad3", &Tolerances::ad3}, {"ad4", &Tolerances::ad4}, {"ad5", &Tolerances::ad5},
        {"kan", &Tolerances::kan},
    };
    return columns;
}

// The second half of a rand record, positions 19 to 37. It is a list of its own so that
// updateIncrements can set these columns without naming a tolerance column, and the other way
// round.
const ColumnBindings<Increments>& incrementColumns() {
    static const ColumnBindings<Increments> columns{
        {"eg1", &Increments::eg1},   {"eg2", &Increments::eg2},   {"eg3", &Increments::eg3},
        {"eg4", &Increments::eg4},   {"eg5", &Increments::eg5},   {"es1", &Increments::es1},
        {"es2", &Increments::es2},   {"es3", &Increments::es3},   {"ec1", &Increments::ec1},
        {"ec2", &Increments::ec2},   {"ec3", &Increments::ec3},   {"ew1", &Increments::ew1},
        {"ew2", &Increments::ew2},   {"ead1", &Increments::ead1}, {"ead2", &Increments::ead2},
        {"ead3", &Increments::ead3}, {"ead4", &Increments::ead4}, {"ead5", &Increments::ead5},
        {"bno", &Increments::bno},
    };
    return columns;
}

// Serves the reads and the named values; setPrintMode brings a shorter list so that it leaves the
// two admult columns alone.
const ColumnBindings<EtcRow>& etcColumns() {
    static const ColumnBindings<EtcRow> columns{
        {"prt", &EtcRow::prt}, {"admult", &EtcRow::admult}, {"admult1", &EtcRow::admult1}};
    return columns;
}

// Each statement built here takes its table name from this function, so the unit check in
// plantTableName covers reads and writes alike.
QString quotedTable(const db::Connection& connection, PlantTable table, int unit) {
    return db::quoteIdentifier(connection.dialect, plantTableName(table, unit));
}

// The select of the plant's rows of a table, `columns` of each, in `order` (none: as the
// server returns them).
PlantQuery plantRowsQuery(const db::Connection& connection, PlantTable table, int unit,
                          const QStringList& columns, const QString& order = {}) {
    // One arg() call fills all three markers at once, so a percent sign and digit inside an
    // inserted text would not be taken for a marker.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(columnList(connection.dialect, columns), quotedTable(connection, table, unit),
                           plantCondition(connection.dialect));
    // Only the pp query passes an order. For etc and rand the first row is whichever one the
    // server returns first.
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + db::quoteIdentifier(connection.dialect, order);
    return PlantQuery(connection, sql);
}

// Fills `row` from the query's current record, whose values start at `first` in the order of `columns`.
template <class Row>
void readColumns(const db::RowReader& reader, int first, const ColumnBindings<Row>& columns, Row& row) {
    int i = first;
    for (const ColumnBinding<Row>& column : columns)
        column.read(row, reader, i++);
}

// The first row of a read, filled by `fill`; none when the read gives no row.
template <class Row, class Fill>
std::optional<Row> firstRow(PlantQuery& query, const RunState& state, Fill fill) {
    std::optional<Row> found;
    query.read(plantKey(state), [&](const db::RowReader& record) {
        fill(record, found.emplace());
        return false;
    });
    return found;
}

// Sets `columns` of the plant's rows of a table; `condition` narrows them further.
template <class Row>
std::optional<db::DbError> updatePlantRows(const db::Connection& connection, const RunState& state,
                                           PlantTable table, int unit, const ColumnBindings<Row>& columns,
                                           const Row& row, const QString& condition = {},
                                           const QVariantList& conditionValues = {}) {
    // With an empty condition nothing follows the plant condition, and the update reaches every
    // row the plant has in the table. The rand and etc writes work that way; only updateTimeBand
    // narrows it to one row.
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3%4")
            .arg(quotedTable(connection, table, unit),
                 assignmentList(connection.dialect, columnNames(columns)), plantCondition(connection.dialect),
                 condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition);
    // Values are bound by position, so they must follow the placeholders from left to right: the
    // SET values, the plant key, then the extra condition. For a time band that is 23 column
    // values, the key values and last the identity_column.
    return db::tryExecute(connection, sql, columnValues(columns, row) + plantKey(state) + conditionValues)
        .error;
}

// Pairs each name with the row's value in list order. identity_column and the plant key are in
// none of the lists, which is how they stay out of the result.
template <class Row> NamedValues named(const ColumnBindings<Row>& columns, const Row& row) {
    NamedValues values;
    for (const ColumnBinding<Row>& column : columns)
        values.append({column.name, column.get(row)});
    return values;
}

} // namespace

QString plantTableName(PlantTable table, int unit) {
    if (unit != 1 && unit != 2) throw std::out_of_range("a plant table belongs to unit 1 or 2");
    // Whatever is neither Pp nor Rand ends up as "etc", so a new PlantTable value needs a branch
    // of its own here.
    const QString stem = table == PlantTable::Pp     ? QStringLiteral("pp")
                         : table == PlantTable::Rand ? QStringLiteral("rand")
                                                     : QStringLiteral("etc");
    return stem + QString::number(unit);
}

// sx is text in the table; setCurrentMixNumber stores a single digit there, so a 7 written by it
// comes back as 7 here.
int PpSettings::mixNumber() const {
    return static_cast<int>(leadingNumber(sx));
}

// Blank has to be tested before the conversion, or it could not be told from a stored zero: "  "
// gives 47, while "0" gives 0.
int PpSettings::spcTime() const {
    return spc_time.trimmed().isEmpty() ? 47 : static_cast<int>(leadingNumber(spc_time));
}

// The column order given here is a contract with etc(), rand() and pp(), which read by position.
// The pp query sorts by identity_column because its first record supplies the settings and because
// copyTimeBands pairs rows by their place in that order.
PlantSettingsReads::PlantSettingsReads(const db::Connection& connection, int unit)
    : m_etc(plantRowsQuery(connection, PlantTable::Etc, unit, columnNames(etcColumns()))),
      m_rand(plantRowsQuery(connection, PlantTable::Rand, unit,
                            columnNames(toleranceColumns()) + columnNames(incrementColumns()))),
      m_pp(plantRowsQuery(connection, PlantTable::Pp, unit,
                          QStringList{"identity_column"} + columnNames(bandBindings(false)) +
                              columnNames(settingsColumns()),
                          QStringLiteral("identity_column"))) {}

PlantSettingsReads::~PlantSettingsReads() = default;

std::optional<EtcRow> PlantSettingsReads::etc(const RunState& state) {
    return firstRow<EtcRow>(m_etc, state, [](const db::RowReader& record, EtcRow& row) {
        readColumns(record, 0, etcColumns(), row);
    });
}

std::optional<RandRow> PlantSettingsReads::rand(const RunState& state) {
    return firstRow<RandRow>(m_rand, state, [](const db::RowReader& record, RandRow& row) {
        readColumns(record, 0, toleranceColumns(), row.tolerances);
        readColumns(record, static_cast<int>(toleranceColumns().size()), incrementColumns(), row.increments);
    });
}

PpRows PlantSettingsReads::pp(const RunState& state) {
    static const ColumnBindings<TimeBandRow> bands = bandBindings(false);
    const int firstSetting = 1 + static_cast<int>(bands.size());
    PpRows rows;
    m_pp.read(plantKey(state), [&](const db::RowReader& record) {
        TimeBandRow& band = rows.bands.emplace_back();
        band.identity_column = static_cast<int>(std::lround(record.number(0).value_or(0.0)));
        readColumns(record, 1, bands, band);
        if (!rows.settings) readColumns(record, firstSetting, settingsColumns(), rows.settings.emplace());
        return true;
    });
    return rows;
}

// Sets up the queries of all three tables and runs only the pp one. That is fine for a single
// read; a caller that repeats it should keep a PlantSettingsReads.
std::vector<TimeBandRow> readTimeBands(const db::Connection& connection, const RunState& state, int unit) {
    return PlantSettingsReads(connection, unit).pp(state).bands;
}

std::optional<PpSettings> readPpSettings(const db::Connection& connection, const RunState& state, int unit) {
    return PlantSettingsReads(connection, unit).pp(state).settings;
}

std::optional<RandRow> readRand(const db::Connection& connection, const RunState& state, int unit) {
    return PlantSettingsReads(connection, unit).rand(state);
}

std::optional<EtcRow> readEtc(const db::Connection& connection, const RunState& state, int unit) {
    return PlantSettingsReads(connection, unit).etc(state);
}

QStringList editedBandColumns() {
    return columnNames(bandBindings(true));
}

// The identity comes from `row` and decides which record is overwritten. If no record of the plant
// has it, the statement changes nothing and still counts as having run, so no error comes back.
std::optional<db::DbError> updateTimeBand(const db::Connection& connection, const RunState& state, int unit,
                                          const TimeBandRow& row) {
    return updatePlantRows(connection, state, PlantTable::Pp, unit, bandBindings(true), row,
                           QStringLiteral("identity_column = ?"), {row.identity_column});
}

std::vector<db::DbError> copyTimeBands(const db::Connection& connection, const RunState& state, int fromUnit,
                                       int toUnit) {
    // Both lists are read in full before the first write, so a failing read throws while the
    // destination is still untouched.
    const std::vector<TimeBandRow> source = readTimeBands(connection, state, fromUnit);
    const std::vector<TimeBandRow> destination = readTimeBands(connection, state, toUnit);
    std::vector<db::DbError> failures;
    // Rows pair up by place, not by their time. With source rows 1, 2, 3 and destination rows 10,
    // 11, row 1 goes into 10 and row 2 into 11, and row 3 is not copied.
    for (std::size_t i = 0; i < source.size() && i < destination.size(); ++i) {
        TimeBandRow row = source[i];
        // Without this the update would look in the destination table for the identity of the
        // source row.
        row.identity_column = destination[i].identity_column;
        if (std::optional<db::DbError> failure = updateTimeBand(connection, state, toUnit, row))
            failures.push_back(*failure);
    }
    return failures;
}

std::optional<db::DbError> setCurrentMixNumber(const db::Connection& connection, const RunState& state,
                                               int unit, int mixNumber) {
    // sx holds one character, so 10 or more would not fit its format. Such a value throws and is
    // not returned as a DbError.
    if (mixNumber < 0 || mixNumber > 9) throw std::out_of_range("a mix number is one digit, 0 to 9");
    const QString table = quotedTable(connection, PlantTable::Pp, unit);
    // The subquery picks the plant's lowest identity_column, the same row pp() takes the settings
    // from. Changing another row would have no effect on what readPpSettings returns.
    const QString sql =
        QStringLiteral(
            "UPDATE %1 SET sx = ? WHERE %2 AND identity_column = (SELECT MIN(identity_column) FROM %1 "
            "WHERE %2)")
            .arg(table, plantCondition(connection.dialect));
    // The plant condition stands in the statement twice, once outside and once in the subquery, so
    // its key values are bound twice after the digit.
    return db::tryExecute(connection, sql,
                          QVariantList{QString::number(mixNumber)} + plantKey(state) + plantKey(state))
        .error;
}

// Writes the 19 tolerance columns as a whole: a member left at its default of 0 overwrites the
// stored value, so start from a row that was read.
std::optional<db::DbError> updateTolerances(const db::Connection& connection, const RunState& state, int unit,
                                            const Tolerances& tolerances) {
    return updatePlantRows(connection, state, PlantTable::Rand, unit, toleranceColumns(), tolerances);
}

std::optional<db::DbError> updateIncrements(const db::Connection& connection, const RunState& state, int unit,
                                            const Increments& increments) {
    return updatePlantRows(connection, state, PlantTable::Rand, unit, incrementColumns(), increments);
}

std::optional<db::DbError> setPrintMode(const db::Connection& connection, const RunState& state, int unit,
                                        int prt) {
    // The list names prt alone, which keeps the default zeros of admult and admult1 in `row` out
    // of the statement.
    const ColumnBindings<EtcRow> columns{{"prt", &EtcRow::prt}};
    EtcRow row;
    row.prt = prt;
    return updatePlantRows(connection, state, PlantTable::Etc, unit, columns, row);
}

NamedValues namedValues(const TimeBandRow& row) {
    return named(bandBindings(false), row);
}
NamedValues namedValues(const PpSettings& settings) {
    return named(settingsColumns(), settings);
}
// Tolerances come first and increments second, the same order as in the rand SELECT.
NamedValues namedValues(const RandRow& row) {
    return named(toleranceColumns(), row.tolerances) + named(incrementColumns(), row.increments);
}
NamedValues namedValues(const EtcRow& row) {
    return named(etcColumns(), row);
}

} // namespace tovrel
