#include "panel/report_table.h"

#include "panel/day_row_columns.h"

#include <QHash>

#include <stdexcept>

namespace tovrel::panel {
namespace {

using Accessor = std::function<QVariant(const DayRow&)>;

QVariant number(const OptionalNumber& value) {
    return value ? QVariant(*value) : QVariant();
}

Accessor accessor(const DayRowMember& member) {
    return std::visit(
        [](auto pointer) -> Accessor {
            using Value = decltype(pointer);
            if constexpr (std::is_same_v<Value, BatchRecordMaterial>)
                return [pointer](const DayRow& r) { return number(r.amounts[pointer]); };
            else if constexpr (std::is_same_v<Value, OptionalNumber DayRow::*>)
                return [pointer](const DayRow& r) { return number(r.*pointer); };
            else
                return [pointer](const DayRow& r) { return QVariant(r.*pointer); };
        },
        member);
}

// The record's own columns, the set quantities of the joined set record and the columns the
// joined table adds, by lower-case name.
const QHash<QString, Accessor>& accessors() {
    static const QHash<QString, Accessor> table = [] {
        QHash<QString, Accessor> t;
        for (const DayRowColumn& column : dayRowColumns())
            t.insert(column.name, accessor(column.member));
        for (BatchRecordMaterial m : allMaterials())
            t.insert(setColumn(m), [m](const DayRow& r) { return number(r.setAmounts[m]); });
        // The row kind: a batch record that left g5 empty is a batch row.
        t.insert(QStringLiteral("g5"),
                 [](const DayRow& r) { return QVariant(static_cast<double>(r.kind())); });
        t.insert(QStringLiteral("batch"), accessor(&DayRow::batch));
        t.insert(QStringLiteral("cust_name"), accessor(&DayRow::cust_name));
        t.insert(QStringLiteral("hogi"), accessor(&DayRow::hogi));
        t.insert(QStringLiteral("site_code"), accessor(&DayRow::site_code));
        return t;
    }();
    return table;
}

std::function<QVariant(const DayRow&)> byName(const QString& name) {
    const auto it = accessors().constFind(name.toLower());
    if (it == accessors().cend()) throw std::logic_error("no day-row column " + name.toStdString());
    return *it;
}

} // namespace

QVariant dayRowValue(const DayRow& row, QStringView column) {
    return byName(column.toString())(row);
}

ReportColumn textColumn(const QString& name, int width) {
    return {{name, localtable::FieldType::Text, width, 0}, byName(name)};
}

ReportColumn numberColumn(const QString& name, int width, int decimals) {
    return {{name, localtable::FieldType::Number, width, decimals}, byName(name)};
}

ReportColumn dateColumn(const QString& name) {
    return {{name, localtable::FieldType::Date, 8, 0}, byName(name)};
}

ReportColumn amountColumn(const QString& name) {
    return numberColumn(name, 10, 2);
}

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

localtable::TableData reportTableData(std::span<const ReportColumn> columns, std::span<const DayRow> rows) {
    std::vector<localtable::Field> fields;
    for (const ReportColumn& column : columns)
        fields.push_back(column.field);
    localtable::TableData data(std::move(fields));
    data.reserve(static_cast<int>(rows.size()));
    // A record starts as a copy of the one before, and only the values that differ from it are
    // encoded: the rows of a day share most of theirs (the date, the mix, the moistures,
    // the zeros of the summary rows), and comparing costs far less than encoding.
    std::vector<QVariant> previous(columns.size());
    for (const DayRow& row : rows) {
        const bool first = data.rowCount() == 0;
        const int r = first ? data.appendBlank()
                            : data.appendRecord(data.recordBytes(data.rowCount() - 1).toByteArray());
        for (std::size_t c = 0; c < columns.size(); ++c) {
            QVariant value = columns[c].value(row);
            if (!first && value == previous[c]) continue;
            data.setValue(r, static_cast<int>(c), value);
            previous[c] = std::move(value);
        }
    }
    return data;
}

} // namespace tovrel::panel
