/*
 * Moves the day's batch records between the database, a local table and DayBatchRecord. Two column
 * lists pair a column name with a record member, and the select, the table layout and both table
 * conversions run over these lists, so they stay in step. Records read from the database are
 * sorted and have their truck loads marked before they are returned. Records taken from a table
 * keep its row order and its g5 until the caller orders them.
 */
#include "listings/day_batch.h"

#include "platform/db/dialect.h"
#include "platform/db/row_reader.h"
#include "shell/batch_record_columns.h"
#include "shell/run_state.h"
#include "shell/time_band.h"

#include <QStringList>
#include <algorithm>
#include <utility>

namespace tovrel::listings {
namespace {

using localtable::Field;
using localtable::FieldType;
using Number = double DayBatchRecord::*;
using Text = QString DayBatchRecord::*;

// Every column is a batch record column of the same name, in the database and in a table
// handed in.
std::pair<QString, Text> text(QStringView name, Text member) {
    return {batchColumnFor(name, member), member};
}

// The list is built on the first call and shared after that. Its order counts: readDayBatches
// selects the columns in this order and reads them back by position. A column added here also
// enters the table layout and is required of a table handed in.
const std::vector<std::pair<QString, Text>>& textColumns() {
    static const std::vector<std::pair<QString, Text>> columns{
        text(u"time", &DayBatchRecord::time), text(u"bno", &DayBatchRecord::bno),
        text(u"cno", &DayBatchRecord::cno), text(u"type", &DayBatchRecord::type)};
    return columns;
}

// Each number column with its width and decimals in the local table.
struct NumberColumn {
    QString name;
    Number member;
    // Width and decimals serve the local table layout; the database read does not use them.
    int width;
    int decimals;
};

NumberColumn number(QStringView name, Number member, int width, int decimals) {
    return {batchColumnFor(name, member), member, width, decimals};
}

const std::vector<NumberColumn>& numberColumns() {
    static const std::vector<NumberColumn> columns{
        number(u"sno", &DayBatchRecord::sno, 4, 0),   number(u"m3", &DayBatchRecord::m3, 6, 2),
        number(u"g3", &DayBatchRecord::g3, 2, 0),     number(u"g5", &DayBatchRecord::g5, 2, 0),
        number(u"smg1", &DayBatchRecord::smg1, 5, 1), number(u"smg2", &DayBatchRecord::smg2, 5, 1),
        number(u"sms1", &DayBatchRecord::sms1, 5, 1), number(u"sms2", &DayBatchRecord::sms2, 5, 1),
        number(u"g1s1", &DayBatchRecord::g1s1, 5, 1), number(u"g2s2", &DayBatchRecord::g2s2, 5, 1),
        number(u"s1g1", &DayBatchRecord::s1g1, 5, 1), number(u"s2g2", &DayBatchRecord::s2g2, 5, 1),
        number(u"g1", &DayBatchRecord::g1, 10, 3),    number(u"g2", &DayBatchRecord::g2, 10, 3),
        number(u"s1", &DayBatchRecord::s1, 10, 3),    number(u"s2", &DayBatchRecord::s2, 10, 3),
        number(u"c1", &DayBatchRecord::c1, 10, 3),    number(u"c2", &DayBatchRecord::c2, 10, 3),
        number(u"c3", &DayBatchRecord::c3, 10, 3),    number(u"w1", &DayBatchRecord::w1, 10, 3),
        number(u"w2", &DayBatchRecord::w2, 10, 3),    number(u"ad1", &DayBatchRecord::ad1, 10, 3),
        number(u"ad2", &DayBatchRecord::ad2, 10, 3),  number(u"ad3", &DayBatchRecord::ad3, 10, 3),
        number(u"ad4", &DayBatchRecord::ad4, 10, 3)};
    return columns;
}

// bno and cno take the 5 at the end, as would a new text column not named here.
int textWidth(const QString& name) {
    return name == u"type" ? 12 : name == u"time" ? 8 : 5;
}

} // namespace

std::vector<Field> dayBatchFields() {
    std::vector<Field> fields;
    for (const auto& [name, member] : textColumns())
        fields.push_back({name, FieldType::Text, textWidth(name)});
    for (const NumberColumn& column : numberColumns())
        fields.push_back({column.name, FieldType::Number, column.width, column.decimals});
    return fields;
}

// Rows follow the order of the records, and g5 is written as it stands, so any ordering and
// marking has to come first.
localtable::TableData dayBatchTable(const std::vector<DayBatchRecord>& records) {
    localtable::TableData table(dayBatchFields());
    for (const DayBatchRecord& record : records) {
        const int row = table.appendBlank();
        for (const auto& [name, member] : textColumns())
            table.setValue(row, name, record.*member);
        for (const NumberColumn& column : numberColumns())
            table.setValue(row, column.name, record.*column.member);
    }
    return table;
}

std::vector<DayBatchRecord> dayBatchRecords(const localtable::TableData& table) {
    const localtable::Layout& layout = table.layout();
    // Names are resolved to field numbers once, before the rows are read. The lookup goes by name,
    // so the table's fields may stand in another order than dayBatchFields gives.
    std::vector<std::pair<int, Text>> texts;
    for (const auto& [name, member] : textColumns())
        texts.emplace_back(layout.require(name), member);
    std::vector<std::pair<int, Number>> numbers;
    for (const NumberColumn& column : numberColumns())
        numbers.emplace_back(layout.require(column.name), column.member);
    std::vector<DayBatchRecord> records;
    records.reserve(static_cast<size_t>(table.rowCount()));
    for (int row = 0; row < table.rowCount(); ++row) {
        // Deleted rows are left out, so the result can be shorter than the row count reserved
        // above.
        if (table.isDeleted(row)) continue;
        DayBatchRecord& record = records.emplace_back();
        for (const auto& [field, member] : texts)
            record.*member = table.text(row, field);
        // A number without a value becomes 0, as in the database read.
        for (const auto& [field, member] : numbers)
            record.*member = table.number(row, field).value_or(0);
    }
    return records;
}

// Sorts by time, then batch number, then actual before set. The batch number is compared as a
// number, so "9" comes before "10", and text that is no number counts as 0. The marking below
// compares neighbours and therefore needs the sorted order.
void orderDayBatches(std::vector<DayBatchRecord>& records, const LoadStarts& loadStarts) {
    const auto key = [](const DayBatchRecord& r) {
        return std::tuple(hhmmValue(r.time), r.bno.trimmed().toDouble(), r.isActual() ? 0 : 1);
    };
    std::ranges::stable_sort(
        records, [&key](const DayBatchRecord& a, const DayBatchRecord& b) { return key(a) < key(b); });
    // Points to the last actual record; set records in between do not move it, so they do not
    // break up a load. With one mix code and no load starts, actual records of trucks 3, 3, 7, 3
    // get g5 1, 0, 1, 1. The pointer stays valid because the loop adds and removes nothing.
    const DayBatchRecord* previous = nullptr;
    for (DayBatchRecord& record : records) {
        if (!record.isActual()) {
            // Set records are cleared whatever the database held, so a load is marked on its
            // actual record alone.
            record.g5 = 0;
            continue;
        }
        // A truck that comes back for another mix, or for the same mix right after its
        // load total, takes a new load.
        const bool newLoad = previous == nullptr || previous->cno.trimmed() != record.cno.trimmed() ||
                             previous->sno != record.sno ||
                             loadStarts.contains(batchKey(record.time, record.bno));
        record.g5 = newLoad ? 1 : 0;
        previous = &record;
    }
}

// Equal times keep the table's row order; unlike orderDayBatches, neither batch number nor kind is
// looked at.
void orderByTime(std::vector<DayBatchRecord>& records) {
    std::ranges::stable_sort(records, [](const DayBatchRecord& a, const DayBatchRecord& b) {
        return hhmmValue(a.time) < hhmmValue(b.time);
    });
}

std::variant<std::vector<DayBatchRecord>, db::DbError>
readDayBatches(const db::Connection& qc, const RunState& state, const QDate& date, int unit,
               DayBatchKind kind, const LoadStarts& loadStarts) {
    QStringList columns;
    for (const auto& [name, member] : textColumns())
        columns << db::quoteIdentifier(qc.dialect, name);
    for (const NumberColumn& column : numberColumns())
        columns << db::quoteIdentifier(qc.dialect, column.name);
    const auto quoted = [&qc](const QString& name) { return db::quoteIdentifier(qc.dialect, name); };
    const QString q = quoted(QStringLiteral("g4"));
    // The two kinds are joined with "or", so the query puts them in parentheses; without these the
    // second kind would escape the plant, date and unit conditions.
    QString kinds = QStringLiteral("(%1 = 1 and %2 = 0)").arg(quoted(QStringLiteral("g3")), q);
    if (kind == DayBatchKind::ActualAndSet)
        kinds += QStringLiteral(" or (%1 = 2 and %2 = 1)").arg(quoted(QStringLiteral("g3")), q);
    // A record without a unit counts as unit 1: asking for unit 1 finds 1 and null, asking for
    // unit 2 finds only 2. The four question marks take their values in the order of the list
    // given to the reader. The query sets no order, as the sort follows in orderDayBatches.
    const QString sql =
        QStringLiteral("select %1 from da1000000 where %2 = ? and %3 = ? and %4 = ? and %5 is null"
                       " and coalesce(%6, 1) = ? and (%7)")
            .arg(columns.join(u", "), quoted(QStringLiteral("법인코드")), quoted(QStringLiteral("공장코드")),
                 quoted(QStringLiteral("date")), quoted(QStringLiteral("gubun")),
                 quoted(QStringLiteral("bp")), kinds);
    db::RowReader reader(qc, sql, {state.V_법인코드, state.V_공장코드, date, unit});
    if (!reader.ok()) return *reader.error();
    std::vector<DayBatchRecord> records;
    // Numbers follow the four text columns in the select, so number i is column 4 + i: sno is
    // column 4, m3 column 5.
    const int texts = static_cast<int>(textColumns().size());
    while (reader.next()) {
        DayBatchRecord& record = records.emplace_back();
        for (int i = 0; i < texts; ++i)
            record.*(textColumns()[static_cast<size_t>(i)].second) = reader.text(i);
        for (size_t i = 0; i < numberColumns().size(); ++i)
            record.*(numberColumns()[i].member) = reader.number(texts + static_cast<int>(i)).value_or(0);
    }
    // The loop also ends when reading fails midway. Without this check a day cut short would pass
    // for a whole one; the records read so far are dropped.
    if (reader.error()) return *reader.error();
    orderDayBatches(records, loadStarts);
    return records;
}

} // namespace tovrel::listings
