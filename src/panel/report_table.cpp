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
        QHash<QString, Accessor> t{{QStringLiteral("date"), [](const DayRow& r) { return QVariant(r.date); }},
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
                                   NUMBER(g5),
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
    for (Material m : allMaterials()) {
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

localtable::TableData reportTableData(std::span<const ReportColumn> columns, std::span<const DayRow> rows) {
    std::vector<localtable::Field> fields;
    for (const ReportColumn& column : columns)
        fields.push_back(column.field);
    localtable::TableData data(std::move(fields));
    data.reserve(static_cast<int>(rows.size()));
    for (const DayRow& row : rows) {
        const int r = data.appendBlank();
        for (std::size_t c = 0; c < columns.size(); ++c)
            data.setValue(r, static_cast<int>(c), columns[c].value(row));
    }
    return data;
}

} // namespace tovrel::panel
