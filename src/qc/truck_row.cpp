/*
 * Defines the columns of a truck row once, as pairs of field description and member pointer, and
 * answers names, fields and value access from that one list. Position in the list is the column
 * index everywhere, so names, fields and values cannot drift apart. Access by name first looks up
 * the index and then goes through the access by index.
 */
#include "qc/truck_row.h"

namespace tovrel::qc {

namespace {

using Column = RowColumn<TruckRow>;

Column text(const char* name, QString TruckRow::*member, int width) {
    return {{QString::fromLatin1(name), localtable::FieldType::Text, width, 0}, member};
}
Column number(const char* name, OptionalNumber TruckRow::*member, int width, int decimals) {
    return {{QString::fromLatin1(name), localtable::FieldType::Number, width, decimals}, member};
}

// A load's dry sand and actual water pass 1000 kg and its water-cement ratio can pass 999 %,
// so the derived columns are wider than the plant's five and six positions; decimals as there.
std::vector<Column> makeColumns() {
    // The order fixes the record layout too. The batch records in work_tables.cpp write `bn` and
    // `cn` as fields 0 and 1 and the query's columns from field 2 on, so a column put in front
    // here must be matched there.
    std::vector<Column> columns = {text("bn", &TruckRow::bn, 20), text("cn", &TruckRow::cn, 20)};
    // The query's member pointers point into BatchRow; a base member pointer converts to one of
    // the derived struct, so the same column reads and writes a TruckRow.
    for (const RowColumn<BatchRow>& query : BatchRow::columns())
        columns.push_back({query.field, std::visit([](auto member) { return ColumnMember<TruckRow>(member); },
                                                   query.member)});
    columns.push_back(number("s_gol1", &TruckRow::s_gol1, 10, 1));
    columns.push_back(number("s_gol2", &TruckRow::s_gol2, 10, 1));
    columns.push_back(number("s_gol3", &TruckRow::s_gol3, 10, 1));
    columns.push_back(number("s_w1", &TruckRow::s_w1, 10, 1));
    columns.push_back(number("s_w2", &TruckRow::s_w2, 10, 1));
    columns.push_back(number("s_wc1", &TruckRow::s_wc1, 8, 2));
    columns.push_back(number("s_wc2", &TruckRow::s_wc2, 8, 2));
    columns.push_back(number("s_wc3", &TruckRow::s_wc3, 8, 2));
    columns.push_back(number("s_sa1", &TruckRow::s_sa1, 8, 2));
    return columns;
}

const std::vector<Column>& allColumns() {
    // Built at the first call and kept for the whole run, so the span that columns() hands out
    // stays valid.
    static const std::vector<Column> columns = makeColumns();
    return columns;
}

} // namespace

TruckRow::TruckRow(const BatchRow& query)
    : BatchRow(query), bn(query.bno.trimmed()), cn(query.cno.trimmed()) {}

// The base is initialised before the members, so `bno` and `cno` here are the row's own, already
// moved in. Reading them from `query` would read strings that have been moved from.
TruckRow::TruckRow(BatchRow&& query) : BatchRow(std::move(query)), bn(bno.trimmed()), cn(cno.trimmed()) {}

std::span<const RowColumn<TruckRow>> TruckRow::columns() {
    return allColumns();
}

const QStringList& TruckRow::columnNames() {
    static const QStringList names = [] {
        QStringList out;
        for (const Column& column : allColumns())
            out.append(column.field.name);
        return out;
    }();
    return names;
}

int TruckRow::columnIndex(const QString& name) {
    // The qualifier is needed: inside the struct the plain name finds this member and hides the
    // free function.
    return qc::columnIndex(columns(), name);
}

std::vector<localtable::Field> TruckRow::fields() {
    std::vector<localtable::Field> out;
    for (const Column& column : allColumns())
        out.push_back(column.field);
    return out;
}

QVariant TruckRow::value(int column) const {
    // The sign is tested before the cast, as -1 would become a huge unsigned index. A column out
    // of range gives an invalid QVariant, which also counts as null.
    if (column < 0 || column >= static_cast<int>(allColumns().size())) return {};
    return columnValue(*this, allColumns()[static_cast<std::size_t>(column)].member);
}

QVariant TruckRow::value(const QString& name) const {
    return value(columnIndex(name));
}

bool TruckRow::setValue(int column, const QVariant& newValue) {
    if (column < 0 || column >= static_cast<int>(allColumns().size())) return false;
    return setColumnValue(*this, allColumns()[static_cast<std::size_t>(column)].member, newValue);
}

bool TruckRow::setValue(const QString& name, const QVariant& newValue) {
    return setValue(columnIndex(name), newValue);
}

} // namespace tovrel::qc
