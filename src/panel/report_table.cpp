#include "panel/report_table.h"

#include <QHash>

#include <stdexcept>

namespace tovrel::panel {
namespace {

using Accessor = QVariant (*)(const DayRow&);

QVariant number(const OptionalNumber& value) {
    return value ? QVariant(*value) : QVariant();
}

#define TEXT(member)                                                                                         \
    {                                                                                                        \
        QStringLiteral(#member), [](const DayRow& r) { return QVariant(r.member); }                          \
    }
#define NUMBER(member)                                                                                       \
    {                                                                                                        \
        QStringLiteral(#member), [](const DayRow& r) { return number(r.member); }                            \
    }

const QHash<QString, Accessor>& accessors() {
    static const QHash<QString, Accessor> table = [] {
        QHash<QString, Accessor> t{
            {QStringLiteral("date"), [](const DayRow& r) { return QVariant(r.date); }},
            TEXT(법인코드),
            TEXT(공장코드),
            TEXT(time),
            TEXT(bno),
            TEXT(cno),
            NUMBER(sno),
            TEXT(type),
            NUMBER(m3),
            NUMBER(smg1),
            NUMBER(smg2),
            NUMBER(sms1),
            NUMBER(sms2),
            NUMBER(ssms1),
            NUMBER(g1s1),
            NUMBER(g2s2),
            NUMBER(s1g1),
            NUMBER(s2g2),
            NUMBER(g4s4),
            NUMBER(g5s5),
            NUMBER(s4g4),
            NUMBER(s5g5),
            NUMBER(g1s2),
            NUMBER(g1s3),
            NUMBER(g2s1),
            NUMBER(g2s3),
            NUMBER(s1g2),
            NUMBER(s1g3),
            NUMBER(s2g1),
            NUMBER(s2g3),
            NUMBER(s3g1),
            NUMBER(s3g2),
            NUMBER(s3g3),
            TEXT(msx),
            // The row kind: a batch record that left g5 empty is a batch row.
            {QStringLiteral("g5"), [](const DayRow& r) { return QVariant(static_cast<double>(r.kind())); }},
            NUMBER(sl),
            NUMBER(gubun),
            NUMBER(bp),
            NUMBER(bcnt),
            TEXT(saho),
            TEXT(hcode),
            NUMBER(n28t),
            NUMBER(n28c),
            TEXT(spare1),
            TEXT(spare2),
            TEXT(spare3),
            TEXT(spare4),
            NUMBER(mixtime),
            NUMBER(air),
            NUMBER(batch),
            TEXT(cust_name),
            NUMBER(hogi),
            TEXT(site_code)};
        return t;
    }();
    return table;
}

#undef TEXT
#undef NUMBER

std::function<QVariant(const DayRow&)> byName(const QString& name) {
    const QString key = name.toLower();
    for (BatchRecordMaterial m : allMaterials()) {
        if (key == weighedColumn(m)) return [m](const DayRow& r) { return number(r.amounts[m]); };
        if (key == setColumn(m)) return [m](const DayRow& r) { return number(r.setAmounts[m]); };
    }
    const auto it = accessors().constFind(key);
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
