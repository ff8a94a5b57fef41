/*
 * Reads and changes the mix designs of one plant in the server table and turns them into records
 * of local DBF tables. Lists that bind a column name to a member of MixDesign drive the select,
 * the insert, the update, the change log values and the local records, so names and values come
 * from one list and stay in step. Mix numbers are compared in C++ as numbers, not in SQL: a change
 * or delete first collects the matching stored texts and then names its rows by them. Reads go
 * through one PlantQuery and are narrowed to a mix set afterwards.
 */
#include "shell/mix_designs.h"

#include "platform/db/statement.h"
#include "platform/localtable/table.h"
#include "platform/text/leading_number.h"
#include "platform/text/number_field.h"
#include "shell/column_binding.h"
#include "shell/plant_statements.h"
#include "shell/run_state.h"

#include <QDir>
#include <algorithm>

namespace tovrel {

namespace {

using localtable::Field;
using localtable::FieldType;

const QString kTable = QStringLiteral("mdesign");

// The columns the editor writes besides the keys, in the order of its entry boxes.
const ColumnBindings<MixDesign>& editedColumns() {
    // Built at the first call and shared by reference from then on. The order matters beyond the
    // entry boxes: columnNames and columnValues are both taken from this list and meet again as
    // positional parameters. g19 is left out, so neither an add nor a change writes it.
    static const ColumnBindings<MixDesign> columns{
        {"gmax", &MixDesign::gmax},       {"hcgd", &MixDesign::hcgd},       {"slmp", &MixDesign::slmp},
        {"g25", &MixDesign::g25},         {"g40", &MixDesign::g40},         {"g13", &MixDesign::g13},
        {"sand", &MixDesign::sand},       {"sand2", &MixDesign::sand2},     {"cement", &MixDesign::cement},
        {"cement2", &MixDesign::cement2}, {"cement3", &MixDesign::cement3}, {"cement4", &MixDesign::cement4},
        {"water", &MixDesign::water},     {"water2", &MixDesign::water2},   {"adm", &MixDesign::adm},
        {"adm1", &MixDesign::adm1},       {"adm2", &MixDesign::adm2},       {"adm3", &MixDesign::adm3},
        {"adm4", &MixDesign::adm4},       {"adm5", &MixDesign::adm5},       {"adm6", &MixDesign::adm6},
        {"gol1", &MixDesign::gol1},
    };
    return columns;
}

// Every column of mdesign.
const ColumnBindings<MixDesign>& allColumns() {
    // The position of an entry here is also its position in the select of MixDesignReads, so a
    // column added to the list is both selected and read without further edits. The keys come
    // first, then the edited columns, then g19, which the edited list lacks.
    static const ColumnBindings<MixDesign> columns = [] {
        ColumnBindings<MixDesign> list{{"법인코드", &MixDesign::법인코드},
                                       {"공장코드", &MixDesign::공장코드},
                                       {"msx", &MixDesign::msx},
                                       {"code", &MixDesign::code}};
        list.insert(list.end(), editedColumns().begin(), editedColumns().end());
        list.push_back({"g19", &MixDesign::g19});
        return list;
    }();
    return columns;
}

QString quoted(const db::Connection& connection, const QString& name) {
    return db::quoteIdentifier(connection.dialect, name);
}

// The stored msx texts of the plant's rows of `code` that are mix number `mixNumber`: a
// change or delete names those rows by their exact text.
struct StoredMixTexts {
    QStringList texts;
    // Set only when the lookup itself failed, and then `texts` is empty. Empty texts without an
    // error mean that no row matched.
    std::optional<db::DbError> error;
};

StoredMixTexts storedMixTexts(const db::Connection& connection, const RunState& state, int mixNumber,
                              int code) {
    // Fetches the texts of all the plant's rows of this code and filters them here, because the
    // numeric comparison is done by sameMixNumber. With rows "001", "1" and "002", mix number 1
    // yields "001" and "1".
    db::StatementResult result =
        db::tryExecute(connection,
                       QStringLiteral("SELECT msx FROM %1 WHERE %2 AND code = ?")
                           .arg(quoted(connection, kTable), plantCondition(connection.dialect)),
                       plantKey(state) + QVariantList{code});
    if (!result.ok()) return {{}, result.error};
    StoredMixTexts found;
    while (result.query.next()) {
        const QString msx = db::readText(result.query.value(0));
        // A text found twice is kept once, since one entry in the IN list already covers every row
        // that has it.
        if (sameMixNumber(msx, mixNumber) && !found.texts.contains(msx)) found.texts << msx;
    }
    return found;
}

// The rows of one code and some stored mix texts: the condition and its values.
QString rowsCondition(const db::Connection& connection, qsizetype textCount) {
    // Needs at least one text, as an empty IN list is not valid in standard SQL; both callers
    // return before this when nothing matched. Two texts give "… AND code = ? AND msx IN (?, ?)".
    return QStringLiteral("%1 AND code = ? AND msx IN (%2)")
        .arg(plantCondition(connection.dialect), placeholders(textCount));
}

// The values follow the marks of rowsCondition: corporation, plant, code, then the texts. Change
// one of the two functions only together with the other.
QVariantList rowsValues(const RunState& state, int code, const QStringList& texts) {
    QVariantList values = plantKey(state) + QVariantList{code};
    for (const QString& text : texts)
        values << text;
    return values;
}

// Bindings whose column the layout lacks are skipped, so the full column list serves both local
// layouts. In a mix file that drops the three text keys, cement4, adm4 to adm6 and gol1.
void fillRow(localtable::TableData& data, int row, const ColumnBindings<MixDesign>& columns,
             const MixDesign& design) {
    for (const ColumnBinding<MixDesign>& column : columns)
        if (data.layout().indexOf(column.name) >= 0) data.setValue(row, column.name, column.get(design));
}

Field number(const char* name, int width, int decimals = 0) {
    return {QString::fromUtf8(name), FieldType::Number, width, decimals};
}

Field text(const char* name, int width) {
    return {QString::fromUtf8(name), FieldType::Text, width};
}

// A zero whole gives 0 instead of a division by zero, as for a design without cement. 160 of 350
// is 45.714…, stored as 45.7.
double percent(double part, double whole) {
    return whole == 0 ? 0 : roundHalfAway(100 * part / whole, 1);
}

} // namespace

bool sameMixNumber(QStringView msx, int mixNumber) {
    return leadingNumber(msx) == mixNumber;
}

// The width is a minimum, not a limit: 7 becomes "007", while 1000 keeps its four digits.
QString storedMixNumber(int mixNumber) {
    return QString::number(mixNumber).rightJustified(3, u'0');
}

// The select names its columns in the order of allColumns(), which plantDesigns relies on to read
// them by position. Nothing runs here yet; the statement is prepared at the first read.
MixDesignReads::MixDesignReads(const db::Connection& connection)
    : m_designs(connection, QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY code, msx")
                                .arg(columnList(connection.dialect, columnNames(allColumns())),
                                     quoted(connection, kTable), plantCondition(connection.dialect))) {}

std::vector<MixDesign> MixDesignReads::plantDesigns(const RunState& state) {
    const ColumnBindings<MixDesign>& columns = allColumns();
    std::vector<MixDesign> designs;
    // The reference into `designs` is used only within one call of the row function, so the vector
    // may reallocate when the next row is added. Returning true for every row reads the result to
    // its end.
    m_designs.read(plantKey(state), [&](const db::RowReader& record) {
        MixDesign& design = designs.emplace_back();
        for (int i = 0; i < static_cast<int>(columns.size()); ++i)
            columns[static_cast<std::size_t>(i)].read(design, record, i);
        return true;
    });
    return designs;
}

std::vector<MixDesign> MixDesignReads::mixSet(const RunState& state, int mixNumber) {
    std::vector<MixDesign> designs = plantDesigns(state);
    // Filters the whole plant's designs and keeps their order, so the set stays sorted by code.
    // findDesign depends on that when it falls back to the first element.
    std::erase_if(designs,
                  [mixNumber](const MixDesign& design) { return !sameMixNumber(design.msx, mixNumber); });
    return designs;
}

std::vector<MixDesign> readPlantMixDesigns(const db::Connection& connection, const RunState& state) {
    return MixDesignReads(connection).plantDesigns(state);
}

std::vector<MixDesign> readMixSet(const db::Connection& connection, const RunState& state, int mixNumber) {
    return MixDesignReads(connection).mixSet(state, mixNumber);
}

std::optional<MixDesign> findDesign(std::span<const MixDesign> mixSet, int code) {
    if (mixSet.empty()) return std::nullopt;
    // For a set with codes 10, 20 and 30, code 20 returns its own design and code 25 returns the
    // design of code 10. A caller that must know whether the code really exists asks containsCode
    // instead.
    const auto found = std::ranges::find(mixSet, code, &MixDesign::code);
    return found != mixSet.end() ? *found : mixSet.front();
}

bool containsCode(std::span<const MixDesign> mixSet, int code) {
    return std::ranges::find(mixSet, code, &MixDesign::code) != mixSet.end();
}

std::optional<db::DbError> addMixDesign(const db::Connection& connection, const RunState& state,
                                        int mixNumber, const MixDesign& design) {
    // The keys come from the arguments, not from the design: corporation and plant from `state`
    // through insertPlantRow, msx from `mixNumber`. Whatever the design holds in those three
    // members is ignored.
    const ColumnBindings<MixDesign>& columns = editedColumns();
    return insertPlantRow(connection, state, kTable, QStringList{"msx", "code"} + columnNames(columns),
                          QVariantList{storedMixNumber(mixNumber), design.code} +
                              columnValues(columns, design))
        .error;
}

std::optional<db::DbError> changeMixDesign(const db::Connection& connection, const RunState& state,
                                           int mixNumber, const MixDesign& design) {
    const StoredMixTexts stored = storedMixTexts(connection, state, mixNumber, design.code);
    // Covers two cases with one return: a failed lookup hands back its error, and no matching row
    // hands back nothing, which counts as success. It also keeps an empty list away from
    // rowsCondition.
    if (stored.error || stored.texts.isEmpty()) return stored.error;
    const ColumnBindings<MixDesign>& columns = editedColumns();
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3")
            .arg(quoted(connection, kTable), assignmentList(connection.dialect, columnNames(columns)),
                 rowsCondition(connection, stored.texts.size()));
    // Parameters bind by position, so the values of the SET list must come before those of the
    // WHERE condition.
    return db::tryExecute(connection, sql,
                          columnValues(columns, design) + rowsValues(state, design.code, stored.texts))
        .error;
}

std::optional<db::DbError> deleteMixDesign(const db::Connection& connection, const RunState& state,
                                           int mixNumber, int code) {
    const StoredMixTexts stored = storedMixTexts(connection, state, mixNumber, code);
    // As in changeMixDesign, this passes on a lookup error, treats no match as success and
    // guarantees at least one text for the condition.
    if (stored.error || stored.texts.isEmpty()) return stored.error;
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2")
                            .arg(quoted(connection, kTable), rowsCondition(connection, stored.texts.size()));
    return db::tryExecute(connection, sql, rowsValues(state, code, stored.texts)).error;
}

QList<std::pair<QString, QVariant>> editedDesignValues(const MixDesign& design) {
    QList<std::pair<QString, QVariant>> values;
    for (const ColumnBinding<MixDesign>& column : editedColumns())
        values.append({column.name, column.get(design)});
    return values;
}

QString mixFileName(int mixNumber) {
    return QStringLiteral("mdesign") + QString::number(mixNumber);
}

std::vector<Field> mixFileFields() {
    // Names that match a binding are filled by fillRow. wc, sa and sand3 have no binding, so
    // mixFileRows sets them itself; a further field without a binding would need the same.
    return {number("code", 4),     number("gmax", 3),      number("hcgd", 4),    number("slmp", 5, 1),
            number("wc", 5, 1),    number("sa", 5, 1),     number("g25", 5),     number("g40", 5),
            number("g19", 5),      number("g13", 5),       number("sand", 5),    number("sand2", 5),
            number("sand3", 5),    number("cement", 5),    number("cement2", 5), number("cement3", 5),
            number("water", 6, 1), number("water2", 6, 1), number("adm", 6, 2),  number("adm1", 6, 2),
            number("adm2", 6, 2),  number("adm3", 6, 2)};
}

localtable::TableData mixFileRows(std::span<const MixDesign> designs) {
    localtable::TableData data(mixFileFields());
    for (const MixDesign& design : designs) {
        const int row = data.appendBlank();
        fillRow(data, row, allColumns(), design);
        // The sums take in every slot, including cement4, which has no field of its own in the
        // file. With 175 kg of water in all and 350 kg of cements, wc is 50.0; with 800 kg of
        // sands and 1000 kg of aggregates, sa is 800 of 1800, or 44.4.
        const double cements = design.cement + design.cement2 + design.cement3 + design.cement4;
        const double sands = design.sand + design.sand2;
        const double aggregates = design.g25 + design.g40 + design.g19 + design.g13;
        data.setValue(row, u"wc", percent(design.water + design.water2, cements));
        data.setValue(row, u"sa", percent(sands, sands + aggregates));
        // MixDesign has no third sand, so the field gets a plain 0.
        data.setValue(row, u"sand3", 0);
    }
    return data;
}

void writeMixFiles(const QString& folder, std::span<const MixDesign> designs) {
    QDir().mkpath(folder);
    // Designs whose msx reads as 0 or as 10 and above go into no file. A number without designs is
    // skipped, and a file already there under its name is not touched.
    for (int mixNumber = 1; mixNumber <= 9; ++mixNumber) {
        std::vector<MixDesign> set;
        for (const MixDesign& design : designs)
            if (sameMixNumber(design.msx, mixNumber)) set.push_back(design);
        if (set.empty()) continue;
        // The caller's order is not relied on. The sort is stable, so designs of equal code, such
        // as those stored under "001" and "1", keep the order in which they were given.
        std::ranges::stable_sort(set, {}, &MixDesign::code);
        localtable::writeTable(QDir(folder).filePath(mixFileName(mixNumber) + QStringLiteral(".dbf")),
                               mixFileRows(set));
    }
}

std::vector<Field> mixDesignTableFields() {
    // Each of these fields has a binding of the same name in allColumns(), so fillRow fills the
    // whole record. A field added here alone would stay blank.
    return {text("법인코드", 10), text("공장코드", 10),  text("msx", 10),        number("code", 4),
            number("gmax", 3),    number("hcgd", 4),     number("slmp", 5, 1),   number("g25", 5),
            number("g40", 5),     number("g19", 5),      number("g13", 5),       number("sand", 5),
            number("sand2", 5),   number("cement", 5),   number("cement2", 5),   number("cement3", 5),
            number("cement4", 5), number("water", 6, 1), number("water2", 6, 1), number("adm", 6, 2),
            number("adm1", 6, 2), number("adm2", 6, 2),  number("adm3", 6, 2),   number("adm4", 6, 2),
            number("adm5", 6, 2), number("adm6", 6, 2),  number("gol1", 5, 1)};
}

localtable::TableData mixDesignTableRows(std::span<const MixDesign> designs) {
    localtable::TableData data(mixDesignTableFields());
    // Takes every design in the order given, without sorting or filtering by mix number; the msx
    // field tells the mixes apart.
    for (const MixDesign& design : designs)
        fillRow(data, data.appendBlank(), allColumns(), design);
    return data;
}

} // namespace tovrel
