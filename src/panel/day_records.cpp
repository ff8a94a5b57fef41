#include "panel/day_records.h"

#include "platform/db/dialect.h"
#include "platform/db/row_reader.h"
#include "platform/db/text_pool.h"

#include <variant>

namespace tovrel::panel {
namespace {

using Member =
    std::variant<QDate DayRow::*, QString DayRow::*, OptionalNumber DayRow::*, BatchRecordMaterial>;
struct Column {
    const char* name;
    Member member;
};

// Every column of the batch record tables that a day's row keeps.
const std::vector<Column>& columns() {
    static const std::vector<Column> list = [] {
        std::vector<Column> c = {
            {"법인코드", &DayRow::법인코드}, {"공장코드", &DayRow::공장코드}, {"date", &DayRow::date},
            {"time", &DayRow::time},         {"bno", &DayRow::bno},           {"cno", &DayRow::cno},
            {"sno", &DayRow::sno},           {"type", &DayRow::type},         {"m3", &DayRow::m3},
            {"smg1", &DayRow::smg1},         {"smg2", &DayRow::smg2},         {"sms1", &DayRow::sms1},
            {"sms2", &DayRow::sms2},         {"ssms1", &DayRow::ssms1},       {"g1s1", &DayRow::g1s1},
            {"g2s2", &DayRow::g2s2},         {"s1g1", &DayRow::s1g1},         {"s2g2", &DayRow::s2g2},
            {"g4s4", &DayRow::g4s4},         {"g5s5", &DayRow::g5s5},         {"s4g4", &DayRow::s4g4},
            {"s5g5", &DayRow::s5g5},         {"g1s2", &DayRow::g1s2},         {"g1s3", &DayRow::g1s3},
            {"g2s1", &DayRow::g2s1},         {"g2s3", &DayRow::g2s3},         {"s1g2", &DayRow::s1g2},
            {"s1g3", &DayRow::s1g3},         {"s2g1", &DayRow::s2g1},         {"s2g3", &DayRow::s2g3},
            {"s3g1", &DayRow::s3g1},         {"s3g2", &DayRow::s3g2},         {"s3g3", &DayRow::s3g3},
        };
        for (BatchRecordMaterial m : allMaterials())
            c.push_back({nullptr, m});
        const std::vector<Column> rest = {
            {"msx", &DayRow::msx},
            {"g5", &DayRow::g5},
            {"sl", &DayRow::sl},
            {"gubun", &DayRow::gubun},
            {"bp", &DayRow::bp},
            {"bcnt", &DayRow::bcnt},
            {"saho", &DayRow::saho},
            {"hcode", &DayRow::hcode},
            {"n28t", &DayRow::n28t},
            {"n28c", &DayRow::n28c},
            {"spare1", &DayRow::spare1},
            {"spare2", &DayRow::spare2},
            {"spare3", &DayRow::spare3},
            {"spare4", &DayRow::spare4},
            {"mixtime", &DayRow::mixtime},
            {"air", &DayRow::air},
            {"identity_column", &DayRow::identity_column},
        };
        c.insert(c.end(), rest.begin(), rest.end());
        return c;
    }();
    return list;
}

QString columnName(const Column& column) {
    if (const BatchRecordMaterial* m = std::get_if<BatchRecordMaterial>(&column.member))
        return weighedColumn(*m);
    return QString::fromUtf8(column.name);
}

} // namespace

const QStringList& dayRecordColumns() {
    static const QStringList names = [] {
        QStringList list;
        for (const Column& column : columns())
            list << columnName(column);
        return list;
    }();
    return names;
}

DayRecords readDayRecords(const db::Connection& connection, const QString& table, const QDate& date, int unit,
                          int gubun) {
    QStringList quoted;
    for (const QString& name : dayRecordColumns())
        quoted << db::quoteIdentifier(connection.dialect, name);
    // The table is one of the batch record tables named in the code, never a typed name.
    const QString sql =
        QStringLiteral("select %1 from %2 where %3 = ? and bp = ? and gubun = ? order by %4, bno")
            .arg(quoted.join(QStringLiteral(", ")), table,
                 db::quoteIdentifier(connection.dialect, QStringLiteral("date")),
                 db::quoteIdentifier(connection.dialect, QStringLiteral("time")));
    DayRecords out;
    db::RowReader reader(connection, sql, {date, unit, gubun});
    db::TextPool pool;
    const std::vector<Column>& list = columns();
    while (reader.next()) {
        DayRow& row = out.rows.emplace_back();
        for (int c = 0; c < static_cast<int>(list.size()); ++c) {
            std::visit(
                [&](auto member) {
                    using Value = decltype(member);
                    if constexpr (std::is_same_v<Value, BatchRecordMaterial>)
                        row.amounts[member] = reader.number(c);
                    else if constexpr (std::is_same_v<Value, OptionalNumber DayRow::*>)
                        row.*member = reader.number(c);
                    else if constexpr (std::is_same_v<Value, QDate DayRow::*>)
                        row.*member = reader.date(c);
                    else
                        row.*member = reader.text(c, pool);
                },
                list[static_cast<std::size_t>(c)].member);
        }
    }
    if (!reader.ok()) {
        out.rows.clear();
        out.error = reader.error();
    }
    return out;
}

JoinedDay readJoinedDay(const db::Connection& connection, const QString& table, const QDate& date, int unit,
                        const JoinOptions& options, const std::function<void()>& betweenReads) {
    JoinedDay day;
    DayRecords weighed = readDayRecords(connection, table, date, unit, 1);
    if (!weighed.ok()) {
        day.failed = JoinedDay::Failed::Weighed;
        day.error = weighed.error;
        return day;
    }
    if (betweenReads) betweenReads();
    const DayRecords set = readDayRecords(connection, table, date, unit, 0);
    if (!set.ok()) {
        day.failed = JoinedDay::Failed::Set;
        day.error = set.error;
        return day;
    }
    day.rows = joinSetRecords(std::move(weighed.rows), set.rows, options);
    return day;
}

} // namespace tovrel::panel
