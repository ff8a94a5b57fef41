/*
 * Reads one day's batch records of one unit from a table and joins the weighed records (gubun 1)
 * with the set ones (gubun 0). The select list is built from dayRowColumns(), so a value's
 * position in the select is also the index of the column description that says which DayRow member
 * takes it. readJoinedDay reads the weighed records whole, then the set records with only what the
 * join uses, and passes both to joinSetRecords. The first read that fails ends the work, and the
 * result then carries its error and no rows.
 */
#include "panel/day_records.h"

#include "panel/day_row_columns.h"

#include "platform/db/dialect.h"
#include "platform/db/row_reader.h"

#include <span>
#include <variant>

namespace tovrel::panel {

const QStringList& dayRecordColumns() {
    static const QStringList names = [] {
        QStringList list;
        for (const DayRowColumn& column : dayRowColumns())
            list << column.name;
        return list;
    }();
    return names;
}

namespace {

// What of a record is read into its row.
enum class Read { Whole, JoinKeyAndAmounts };

// The join takes only the key (time, bno) and the quantities of a set record.
bool joinNeeds(const DayRowColumn& column) {
    // joinSetRecords takes nothing else from a set row than its amounts, time and bno. If the join
    // comes to use another member, its column must be let through here, or the member stays at its
    // default without any error.
    if (std::holds_alternative<BatchRecordMaterial>(column.member)) return true;
    const auto* text = std::get_if<QString DayRow::*>(&column.member);
    return text && (*text == &DayRow::time || *text == &DayRow::bno);
}

DayRecords readRecords(const db::Connection& connection, const QString& table, const QDate& date, int unit,
                       int gubun, Read read) {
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
    // The values fill the question marks by position: date, bp, gubun.
    db::RowReader reader(connection, sql, {date, unit, gubun});
    const std::span<const DayRowColumn> all = dayRowColumns();
    // The positions in the select of the columns converted.
    std::vector<int> wanted;
    // A narrower read still selects every column and only skips the conversion, so c stays valid
    // both for the reader and for `all`.
    for (int c = 0; c < static_cast<int>(all.size()); ++c)
        if (read == Read::Whole || joinNeeds(all[static_cast<std::size_t>(c)])) wanted.push_back(c);
    while (reader.next()) {
        DayRow& row = out.rows.emplace_back();
        for (const int c : wanted) {
            // The alternative held by the variant picks the reader call at compile time. QString
            // falls into the last branch, so a new alternative in DayRowMember needs a branch of
            // its own.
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
                        row.*member = reader.text(c);
                },
                all[static_cast<std::size_t>(c)].member);
        }
    }
    // The loop also ends when reading fails midway, so the rows gathered until then are dropped: a
    // caller sees a whole result or an error, not part of a day.
    if (!reader.ok()) {
        out.rows.clear();
        out.error = reader.error();
    }
    return out;
}

} // namespace

DayRecords readDayRecords(const db::Connection& connection, const QString& table, const QDate& date, int unit,
                          int gubun) {
    return readRecords(connection, table, date, unit, gubun, Read::Whole);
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
    // Not reached when the weighed read failed.
    if (betweenReads) betweenReads();
    const DayRecords set = readRecords(connection, table, date, unit, 0, Read::JoinKeyAndAmounts);
    if (!set.ok()) {
        day.failed = JoinedDay::Failed::Set;
        day.error = set.error;
        return day;
    }
    // The join works with pointers into set.rows, so `set` has to outlive the call; the weighed
    // rows are given away.
    day.rows = joinSetRecords(std::move(weighed.rows), set.rows, options);
    return day;
}

} // namespace tovrel::panel
