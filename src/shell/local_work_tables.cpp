/*
 * Opens the local dbf work tables of a run and creates them from the plant database. For opening,
 * db_open finds the file of each slot listed in localWorkTables, opens them and takes the current
 * mix number from pp1 for the mix design filter. For creating, readLocalWorkTableContents collects
 * the rows of both units through a connection and createLocalWorkTables writes them using the
 * field lists defined here. Both sides must agree on table names, and the field lists on the
 * column names that namedValues supplies.
 */
#include "shell/local_work_tables.h"

#include "platform/localtable/table.h"
#include "platform/localtable/table_error.h"
#include "platform/paths/work_folder.h"
#include "platform/text/leading_number.h"
#include "shell/run_state.h"

#include <QDir>
#include <map>
#include <stdexcept>

namespace tovrel {

namespace {

using localtable::Field;
using localtable::FieldType;
using localtable::TableData;

Field text(const char* name, int width) {
    return {QString::fromUtf8(name), FieldType::Text, width};
}
Field number(const char* name, int width, int decimals = 0) {
    return {QString::fromUtf8(name), FieldType::Number, width, decimals};
}

void addNumbers(std::vector<Field>& fields, std::initializer_list<const char*> names, int width,
                int decimals) {
    for (const char* name : names)
        fields.push_back(number(name, width, decimals));
}

const QString kDbf = QStringLiteral(".dbf");

QString fileName(const LocalWorkTable& table) {
    return table.name + kDbf;
}

// The reference stays valid for the whole run, since it points into the static list. An unknown
// slot throws.
const LocalWorkTable& tableInSlot(int slot) {
    for (const LocalWorkTable& table : localWorkTables())
        if (table.slot == slot) return table;
    throw std::out_of_range("no local work table has that slot");
}

// Only the run's plant and the current mix number, read afresh at every read.
localtable::RecordPredicate mixDesignFilter(const RunState& state) {
    // Captures the state by reference, so a later change of i_msx takes effect without a new
    // filter. The state must therefore outlive the table holding this predicate.
    return [&state](const localtable::RecordRef& record) {
        return record.text(u"법인코드").trimmed() == state.V_법인코드.trimmed() &&
               record.text(u"공장코드").trimmed() == state.V_공장코드.trimmed() &&
               sameMixNumber(record.text(u"msx"), state.i_msx);
    };
}

void setValues(TableData& data, int row, const NamedValues& values) {
    for (const auto& [name, value] : values)
        data.setValue(row, name, value);
}

// Each plant record starts with the two plant codes; the returned row index lets the caller fill
// in the rest.
int appendPlantRecord(TableData& data, const LocalWorkTableContents& contents) {
    const int row = data.appendBlank();
    data.setValue(row, u"법인코드", contents.법인코드);
    data.setValue(row, u"공장코드", contents.공장코드);
    return row;
}

// One record for each time band, with the unit's settings only in the first. Three bands give
// three records, of which the second and third carry just the plant codes and band values.
TableData ppRows(const LocalWorkTableContents& contents, const UnitBasicData& unit) {
    TableData data(localPpFields());
    // A unit without bands gets one default band; otherwise there would be no record to hold the
    // settings.
    const std::vector<TimeBandRow> bands = unit.bands.empty() ? std::vector<TimeBandRow>(1) : unit.bands;
    for (const TimeBandRow& band : bands) {
        const int row = appendPlantRecord(data, contents);
        setValues(data, row, namedValues(band));
        if (row == 0) setValues(data, row, namedValues(unit.settings));
    }
    return data;
}

template <class Row>
TableData oneRecord(std::vector<Field> fields, const LocalWorkTableContents& contents, const Row& values) {
    TableData data(std::move(fields));
    setValues(data, appendPlantRecord(data, contents), namedValues(values));
    return data;
}

} // namespace

// The one place that ties slot, file name and alias together. The names must match those
// createLocalWorkTables writes, or db_open reports the tables as missing.
const std::vector<LocalWorkTable>& localWorkTables() {
    static const std::vector<LocalWorkTable> tables{
        {71, "da_data1", "da_data1"},
        {72, "da_data2", "da_data2"},
        {73, "ds_data1", "ds_data1"},
        {74, "ds_data2", "ds_data2"},
        {75, "etc1", "etc1"},
        {76, "etc2", "etc2"},
        {77, "pp1", "pp1"},
        {78, "pp2", "pp2"},
        {79, "rand1", "rand1"},
        {80, "rand2", "rand2"},
        {kLocalMixDesignSlot, kMixDesignTable, "mdesign"},
    };
    return tables;
}

// Looks for all files before opening any, so one error names every missing table and no slot is
// left open by that failure.
void db_open(localtable::LocalTables& tables, RunState& state, const WorkFolder& work) {
    std::map<int, QString> paths;
    QStringList missing;
    for (const LocalWorkTable& table : localWorkTables()) {
        const QString path = work.find(fileName(table));
        if (path.isEmpty())
            missing << fileName(table);
        else
            paths[table.slot] = path;
    }
    if (!missing.isEmpty())
        throw localtable::TableError(localtable::TableErrorKind::NotFound,
                                     QStringLiteral("로컬 작업 테이블이 없습니다: %1 (찾은 곳: %2, %3)")
                                         .arg(missing.join(QStringLiteral(", ")), work.root(),
                                              WorkFolder::searchFolders().join(QStringLiteral(", "))));

    const localtable::OpenOptions buffered{.mode = localtable::OpenMode::Shared, .buffered = true};
    const auto open = [&](int slot) -> localtable::Table& {
        // The lookup of the path cannot fail for a listed slot: a missing file has already thrown
        // above.
        return tables.open(slot, paths.at(slot), tableInSlot(slot).alias, buffered);
    };
    for (const int slot : {71, 72, 73, 74, 75, 76})
        open(slot);
    tables.at(71).first();

    localtable::Table& pp1 = open(kLocalPp1Slot);
    // Positions on the first record before `sx` is read, since the mix number is taken from there.
    pp1.first();
    // This has to happen before the mix design table gets its filter below, which compares `msx`
    // with i_msx. The field is one character wide in localPpFields, so at most one digit comes
    // through.
    state.i_msx = static_cast<int>(leadingNumber(pp1.text(u"sx")));

    for (const int slot : {78, 79, 80})
        open(slot);

    open(kLocalMixDesignSlot).setFilter(mixDesignFilter(state));
}

bool ensureLocalWorkTables(localtable::LocalTables& tables, RunState& state, const WorkFolder& work) {
    // The pp1 slot stands for the whole set. The result is true only when this call opened the
    // tables, so a caller can tell whether the run's mix number was just reloaded.
    if (tables.isOpen(kLocalPp1Slot)) return false;
    db_open(tables, state, work);
    return true;
}

// Layout shared by the four da_data and ds_data tables, which createLocalWorkTables writes without
// records.
std::vector<Field> dayWorkFields() {
    std::vector<Field> fields{{QStringLiteral("date"), FieldType::Date, 8},
                              text("time", 8),
                              text("bno", 4),
                              number("sno", 4),
                              text("cno", 10),
                              text("type", 12),
                              number("m3", 5, 2)};
    // The width of a dbf number counts the decimal point: 5 with 2 decimals holds up to 99.99, and
    // 6 with 2 up to 999.99.
    addNumbers(fields, {"smg1", "smg2", "sms1", "sms2"}, 5, 2);
    addNumbers(fields, {"g1s1", "g2s2", "s1g1", "s2g2"}, 6, 2);
    addNumbers(fields,
               {"g1", "g2", "g3", "g4", "g5", "s1", "s2", "s3", "c1", "c2", "c3", "w1", "w2", "w3", "ad1",
                "ad2", "ad3", "ad4", "ad5"},
               8, 2);
    fields.push_back(text("msx", 3));
    return fields;
}

// Layout of pp1 and pp2. It has to hold the columns of both the time bands and the settings,
// because ppRows writes the two into the same table.
std::vector<Field> localPpFields() {
    std::vector<Field> fields{text("법인코드", 10), text("공장코드", 10), text("time", 5)};
    addNumbers(fields, {"smg1", "smg2", "smg3", "smg4", "sms1", "sms2", "sms3"}, 5, 2);
    addNumbers(fields, {"ejg1s1", "ejg1s2", "ejg1s3", "ejg2s1", "ejg2s2", "ejg2s3", "ejg3s1",
                        "ejg3s2", "ejg4s1", "ejg4s2", "ejs1g1", "ejs1g2", "ejs1g3", "ejs1g4",
                        "ejs2g1", "ejs2g2", "ejs2g3", "ejs2g4", "ejs3g1", "ejs3g2", "ejs3g3"},
               6, 2);
    addNumbers(fields, {"hoy1", "hoy2"}, 5, 1);
    fields.insert(fields.end(), {text("sx", 1), text("wqc", 5), text("w1w2", 5)});
    addNumbers(fields,
               {"lq1",    "lq2",     "g1",      "g2",    "g3",     "g4",  "g5",   "sand", "sand2", "sand3",
                "cement", "cement2", "cement3", "water", "water2", "adm", "adm1", "adm2", "adm3",  "adm4"},
               3, 0);
    fields.insert(fields.end(), {text("wchk", 5), text("spc_time", 5)});
    return fields;
}

// Layout of rand1 and rand2, filled with a single record by oneRecord.
std::vector<Field> localRandFields() {
    std::vector<Field> fields{text("법인코드", 10), text("공장코드", 10)};
    addNumbers(fields,
               {"g1", "g2", "g3", "g4", "g5", "s1", "s2", "s3", "c1", "c2", "c3", "w1", "w2", "ad1", "ad2",
                "ad3", "ad4", "ad5"},
               5, 1);
    fields.push_back(number("kan", 3));
    addNumbers(fields,
               {"eg1", "eg2", "eg3", "eg4", "eg5", "es1", "es2", "es3", "ec1", "ec2", "ec3", "ew1", "ew2"}, 5,
               1);
    // Two decimals here, while the other `e` columns have one, so these hold up to 99.99 instead
    // of 999.9.
    addNumbers(fields, {"ead1", "ead2", "ead3", "ead4", "ead5"}, 5, 2);
    // A number here, whereas dayWorkFields keeps `bno` as text of the same width.
    fields.push_back(number("bno", 4));
    return fields;
}

std::vector<Field> localEtcFields() {
    return {text("법인코드", 10), text("공장코드", 10), number("prt", 1), number("admult", 2),
            number("admult1", 2)};
}

LocalWorkTableContents readLocalWorkTableContents(const db::Connection& connection, const RunState& state) {
    LocalWorkTableContents contents;
    contents.법인코드 = state.V_법인코드;
    contents.공장코드 = state.V_공장코드;
    for (const int unit : {1, 2}) {
        // Units count from 1, the array from 0: unit 2 is element 1.
        UnitBasicData& data = contents.units[static_cast<std::size_t>(unit - 1)];
        data.bands = readTimeBands(connection, state, unit);
        // A unit without a stored row falls back to default values, here and for rand and etc
        // below, so its table still gets its record.
        data.settings = readPpSettings(connection, state, unit).value_or(PpSettings{});
        data.rand = readRand(connection, state, unit).value_or(RandRow{});
        data.etc = readEtc(connection, state, unit).value_or(EtcRow{});
    }
    contents.designs = readPlantMixDesigns(connection, state);
    return contents;
}

void createLocalWorkTables(const QString& folder, const LocalWorkTableContents& contents) {
    const QDir dir(folder);
    // mkpath creates missing parent folders too and succeeds when the folder already exists.
    if (!dir.mkpath(QStringLiteral(".")))
        throw localtable::TableError(localtable::TableErrorKind::FileError,
                                     QStringLiteral("폴더를 만들 수 없습니다: %1").arg(folder));
    const auto write = [&dir](const QString& name, const TableData& data) {
        localtable::writeTable(dir.filePath(name + kDbf), data);
    };
    for (const char* name : {"da_data1", "da_data2", "ds_data1", "ds_data2"})
        write(QString::fromLatin1(name), TableData(dayWorkFields()));
    // Writes three tables per unit, with names from plantTableName.
    for (const int unit : {1, 2}) {
        const UnitBasicData& data = contents.units[static_cast<std::size_t>(unit - 1)];
        write(plantTableName(PlantTable::Pp, unit), ppRows(contents, data));
        write(plantTableName(PlantTable::Rand, unit), oneRecord(localRandFields(), contents, data.rand));
        write(plantTableName(PlantTable::Etc, unit), oneRecord(localEtcFields(), contents, data.etc));
    }
    // Holds the designs of the plant as read, not just the current mix; the filter set in db_open
    // narrows them when the table is read.
    write(kMixDesignTable, mixDesignTableRows(contents.designs));
}

} // namespace tovrel
