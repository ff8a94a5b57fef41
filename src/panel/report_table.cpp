/*
 * Turns day rows into the records of a local table whose columns are chosen by name. A name is
 * looked up once, when its column is made, and the column then carries both a function returning a
 * QVariant and the place of the value in the row. The builder settles at construction which of the
 * two it reads for a column. Rows pass through add() one by one, sharing one record buffer, and
 * take() hands over the finished table.
 */
#include "panel/report_table.h"

#include "panel/day_row_columns.h"
#include "platform/localtable/cell_codec.h"

#include <QHash>

#include <stdexcept>
#include <variant>

namespace tovrel::panel {
namespace {

using Accessor = std::function<QVariant(const DayRow&)>;

// An empty number becomes an invalid QVariant rather than 0, so a missing quantity stays distinct
// from a zero.
QVariant number(const OptionalNumber& value) {
    return value ? QVariant(*value) : QVariant();
}

Accessor accessor(const DayRowMember& member) {
    return std::visit(
        [](auto pointer) -> Accessor {
            using Value = decltype(pointer);
            // A material is a key into the row's amounts, not a pointer to a member, so it needs
            // its own branch. Optional numbers are unwrapped through number(); what remains goes
            // into a QVariant directly.
            if constexpr (std::is_same_v<Value, BatchRecordMaterial>)
                return [pointer](const DayRow& r) { return number(r.amounts[pointer]); };
            else if constexpr (std::is_same_v<Value, OptionalNumber DayRow::*>)
                return [pointer](const DayRow& r) { return number(r.*pointer); };
            else
                return [pointer](const DayRow& r) { return QVariant(r.*pointer); };
        },
        member);
}

// A column by name: how it reads a day row as a QVariant, and where the value lies.
struct Source {
    Accessor value;
    DayRowCell cell;
};

// The record's own columns, the set quantities of the joined set record and the columns the
// joined table adds, by lower-case name.
const QHash<QString, Source>& sources() {
    // Built at the first call and unchanged afterwards, which lets byName() hand out references
    // into it. The order of the inserts matters: QHash::insert replaces an entry of the same key,
    // so a name set further down wins over one from dayRowColumns().
    static const QHash<QString, Source> table = [] {
        QHash<QString, Source> t;
        const auto member = [&t](const QString& name, const DayRowMember& m) {
            t.insert(name, {accessor(m), {DayRowCell::Of::Member, m}});
        };
        for (const DayRowColumn& column : dayRowColumns())
            member(column.name, column.member);
        for (BatchRecordMaterial m : allMaterials())
            t.insert(setColumn(m), {[m](const DayRow& r) { return number(r.setAmounts[m]); },
                                    {DayRowCell::Of::SetAmount, m}});
        // The row kind: a batch record that left g5 empty is a batch row.
        t.insert(QStringLiteral("g5"),
                 {[](const DayRow& r) { return QVariant(static_cast<double>(r.kind())); },
                  {DayRowCell::Of::Kind, &DayRow::g5}});
        member(QStringLiteral("batch"), &DayRow::batch);
        member(QStringLiteral("cust_name"), &DayRow::cust_name);
        member(QStringLiteral("hogi"), &DayRow::hogi);
        member(QStringLiteral("site_code"), &DayRow::site_code);
        return t;
    }();
    return table;
}

// The name is lowered before the search, so a key in sources() must be lower case to be found.
const Source& byName(const QString& name) {
    const auto it = sources().constFind(name.toLower());
    if (it == sources().cend()) throw std::logic_error("no day-row column " + name.toStdString());
    return *it;
}

ReportColumn column(const localtable::Field& field) {
    const Source& source = byName(field.name);
    return {field, source.value, source.cell};
}

// A typed column's value in a row.
using CellValue = std::variant<OptionalNumber, QString, QDate>;

// Reads the same value as the column's function, but in its own type. SetAmount requires `member`
// to hold a material; std::get throws otherwise.
CellValue cellValue(const DayRowCell& cell, const DayRow& row) {
    switch (cell.of) {
    case DayRowCell::Of::SetAmount:
        return row.setAmounts[std::get<BatchRecordMaterial>(cell.member)];
    case DayRowCell::Of::Kind:
        return OptionalNumber(static_cast<double>(row.kind()));
    case DayRowCell::Of::Member:
        break;
    }
    return std::visit(
        [&row](auto pointer) -> CellValue {
            if constexpr (std::is_same_v<decltype(pointer), BatchRecordMaterial>)
                return row.amounts[pointer];
            else
                return row.*pointer;
        },
        cell.member);
}

// Whether the cell's values go into the field as they are: numbers into number fields, texts
// into text fields, dates into date fields. Any other pairing converts through QVariant.
bool typedFits(const DayRowCell& cell, const localtable::Field& field) {
    using localtable::FieldType;
    // Set quantities and the row kind are numbers whatever `member` holds. For example,
    // textColumn("g1", 10) pairs a quantity with a text field, so the answer is false and the cell
    // goes through its QVariant.
    const bool number = cell.of != DayRowCell::Of::Member ||
                        std::holds_alternative<BatchRecordMaterial>(cell.member) ||
                        std::holds_alternative<OptionalNumber DayRow::*>(cell.member);
    if (number) return field.type == FieldType::Number || field.type == FieldType::Float;
    if (std::holds_alternative<QString DayRow::*>(cell.member)) return field.type == FieldType::Text;
    return field.type == FieldType::Date;
}

void encodeValue(const localtable::Field& field, const CellValue& value, char* out) {
    if (const auto* number = std::get_if<OptionalNumber>(&value))
        localtable::encodeNumber(field, *number, out);
    else if (const auto* text = std::get_if<QString>(&value))
        localtable::encodeText(field, *text, out);
    else
        localtable::encodeDate(field, std::get<QDate>(value), out);
}

} // namespace

QVariant dayRowValue(const DayRow& row, QStringView column) {
    return byName(column.toString()).value(row);
}

ReportColumn textColumn(const QString& name, int width) {
    return column({name, localtable::FieldType::Text, width, 0});
}

ReportColumn numberColumn(const QString& name, int width, int decimals) {
    return column({name, localtable::FieldType::Number, width, decimals});
}

ReportColumn dateColumn(const QString& name) {
    return column({name, localtable::FieldType::Date, 8, 0});
}

ReportColumn amountColumn(const QString& name) {
    return numberColumn(name, 10, 2);
}

// The size lists are searched with the lowered name, while the field keeps the spelling given. The
// tests run from the particular to the general, ending at a number 6 wide with 2 decimals. A name
// in none of the lists gets that last size, but the lookup behind numberColumn() still throws if
// sources() lacks it.
ReportColumn batchRowColumn(const QString& name) {
    static const QHash<QString, int> textWidths{
        {"법인코드", 10}, {"공장코드", 10},  {"time", 8},      {"bno", 20},    {"cno", 20},    {"type", 20},
        {"msx", 3},       {"saho", 60},      {"hcode", 20},    {"spare1", 20}, {"spare2", 20}, {"spare3", 20},
        {"spare4", 20},   {"cust_name", 60}, {"site_code", 20}}; // ten characters of Korean text
    static const QHash<QString, std::pair<int, int>> numbers{
        {"sno", {10, 0}}, {"g5", {3, 0}},      {"sl", {3, 0}},    {"gubun", {1, 0}}, {"bp", {1, 0}},
        {"hogi", {1, 0}}, {"bcnt", {5, 0}},    {"batch", {5, 0}}, {"m3", {6, 2}},    {"n28t", {8, 2}},
        {"n28c", {8, 2}}, {"mixtime", {6, 1}}, {"air", {6, 2}},   {"ssms1", {6, 1}}};
    const QString key = name.toLower();
    if (key == u"date") return dateColumn(name);
    if (const auto t = textWidths.constFind(key); t != textWidths.cend()) return textColumn(name, *t);
    if (const auto n = numbers.constFind(key); n != numbers.cend())
        return numberColumn(name, n->first, n->second);
    for (BatchRecordMaterial m : allMaterials())
        if (key == weighedColumn(m) || key == setColumn(m)) return amountColumn(name);
    return numberColumn(name, 6, 2); // moistures and grading shares, percent
}

std::vector<ReportColumn> batchRowColumns(const QStringList& names) {
    std::vector<ReportColumn> columns;
    for (const QString& name : names)
        columns.push_back(batchRowColumn(name));
    return columns;
}

namespace {

// Keeps the order of the columns, so a column's index is also its field's index in the layout;
// add() relies on this.
localtable::TableData emptyTable(std::span<const ReportColumn> columns) {
    std::vector<localtable::Field> fields;
    for (const ReportColumn& column : columns)
        fields.push_back(column.field);
    return localtable::TableData(std::move(fields));
}

} // namespace

// m_record takes its length from m_data's layout, so m_data must stay declared before it. Columns
// without a cell, or whose value does not suit the field, are marked for the QVariant path.
ReportTableBuilder::ReportTableBuilder(std::span<const ReportColumn> columns, int expectedRows)
    : m_columns(columns), m_data(emptyTable(columns)), m_record(m_data.layout().recordLength(), ' '),
      m_previousTyped(columns.size()), m_previous(columns.size()) {
    m_data.reserve(expectedRows);
    for (const ReportColumn& column : columns)
        m_typed.push_back(column.cell && typedFits(*column.cell, column.field));
}

void ReportTableBuilder::add(const DayRow& row) {
    // A record starts as a copy of the one before, and only the values that differ from it are
    // encoded: the rows of a day share most of theirs (the date, the mix, the moistures,
    // the zeros of the summary rows), and comparing costs far less than encoding.
    const localtable::Layout& layout = m_data.layout();
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const int f = static_cast<int>(c);
        char* out = m_record.data() + layout.offset(f);
        if (m_typed[c]) {
            CellValue value = cellValue(*m_columns[c].cell, row);
            // The first row must encode everything: m_previousTyped starts out holding empty
            // numbers, so an empty number would look unchanged and its field would be left
            // unencoded. After that, a column running 350, 350, 360 is encoded at the first and
            // third rows and skipped at the second.
            if (!m_first && value == m_previousTyped[c]) continue;
            encodeValue(layout.field(f), value, out);
            // The remembered value and the bytes in m_record must change together, or a later
            // comparison would skip a field that holds something else.
            m_previousTyped[c] = std::move(value);
        } else {
            QVariant value = m_columns[c].value(row);
            if (!m_first && value == m_previous[c]) continue;
            localtable::encodeCell(layout.field(f), value, out);
            m_previous[c] = std::move(value);
        }
    }
    m_data.appendRecord(m_record);
    m_first = false;
}

// Moves the table out of the builder, so call it once, after the last add().
localtable::TableData ReportTableBuilder::take() {
    return std::move(m_data);
}

localtable::TableData reportTableData(std::span<const ReportColumn> columns, std::span<const DayRow> rows) {
    ReportTableBuilder table(columns, static_cast<int>(rows.size()));
    for (const DayRow& row : rows)
        table.add(row);
    return table.take();
}

} // namespace tovrel::panel
