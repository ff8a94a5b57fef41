/*
 * Collects batch records of the unit in the run state from the database and leaves them as local
 * tables for printing. The day collections connect, read the joined weighed and set rows, add load
 * summary rows, and write the chosen columns; the period collection has the database add up the
 * weighed records and builds its table by hand. Both ways end in the same write step, which closes
 * the working name, replaces the file and opens it again. A step that fails has put up its message
 * by the time nullopt comes back, and the steps after it do not run.
 */
#include "panel/collectors.h"

#include "panel/day_records.h"
#include "panel/load_summary.h"
#include "panel/report_table.h"
#include "platform/db/row_reader.h"
#include "platform/localtable/table.h"
#include "platform/localtable/table_error.h"
#include "platform/localtable/table_file_name.h"
#include "platform/paths/work_folder.h"
#include "platform/text/date_text.h"

#include <QStringList>

namespace tovrel::panel {
namespace {

const QString kQuerying = QStringLiteral("데이터 쿼리중...");
const QString kSumming = QStringLiteral("설정/계량/오차 합산 계산중");
const QString kReadFailed = QStringLiteral("데이터 읽기 실패");

// The joined table's columns as octempSv keeps them: every weighed record column (the
// server's row identity aside: it names no value of the plant and not a field of ten
// letters), the set quantities, and the columns the join adds.
QStringList dayTableColumns() {
    // Columns are taken from the table by name later, so a set column dropped here is absent from
    // octempSv altogether. W4 and W5 get no set column.
    QStringList names;
    for (const QString& name : dayRecordColumns())
        if (name != u"identity_column") names << name;
    for (BatchRecordMaterial m : allMaterials())
        if (m != BatchRecordMaterial::W4 && m != BatchRecordMaterial::W5) names << setColumn(m);
    names << "batch"
          << "cust_name"
          << "hogi"
          << "site_code";
    return names;
}

// Unlike the octempSv list this one is fixed and names no set quantities; it also has no g3, w4 or
// w5, so a report on these tables cannot count on them.
const QStringList kActualColumns{
    "date", "time", "bno",  "cno",  "sno",  "type", "bp",        "hogi",     "m3",   "smg1", "smg2",
    "sms1", "sms2", "g1s1", "g1s2", "g1s3", "g2s1", "g2s2",      "g2s3",     "s1g1", "s1g2", "s1g3",
    "s2g1", "s2g2", "s2g3", "s3g1", "s3g2", "s3g3", "w1",        "w2",       "w3",   "c1",   "c2",
    "c3",   "c4",   "g1",   "g2",   "g4",   "s1",   "s2",        "s3",       "ad1",  "ad2",  "ad3",
    "ad4",  "ad5",  "ad6",  "ad7",  "sl",   "g5",   "cust_name", "site_code"};

// Connects again as every collection does; false when the connect routine failed (it has
// shown why).
bool connect(CollectorRun& run) {
    run.connect();
    return run.state.connck == 0;
}

// The day's joined rows of a batch record table; nullopt after the read failure's message.
std::optional<std::vector<DayRow>> readDay(CollectorRun& run, const QString& table, const QDate& day,
                                           const JoinOptions& options) {
    // The notice stays up while the query runs and is cleared before the outcome is looked at, so
    // it does not linger behind a failure message.
    run.dialogs.notice(kQuerying);
    JoinedDay joined =
        readJoinedDay(run.connections.connection(run.state.nhnd1), table, day, run.state.v_bp, options);
    run.dialogs.notice({});
    if (!joined.ok()) {
        // The join has two reads, and the message names the one that failed: the weighed records
        // or the set records of the day.
        const QString kind = joined.failed == JoinedDay::Failed::Weighed ? QStringLiteral("일자계량")
                                                                         : QStringLiteral("일자설정");
        run.dialogs.message(kReadFailed, dateText(day) + kind);
        return std::nullopt;
    }
    // The customer code is the first ten characters of saho, so two values that differ only from
    // the eleventh on count as one customer. It is filled in before the load summaries are added,
    // which is why those rows have none.
    for (DayRow& row : joined.rows)
        row.site_code = row.saho.left(10);
    // The rows are a member of a local, not the local itself, so without the move the whole day
    // would be copied.
    return std::move(joined.rows);
}

// The whole table swapped in and opened under its working name (when it has one). A table
// another opening holds is shown and left as it was.
std::optional<Collected> write(CollectorRun& run, const QString& name, const localtable::TableData& data,
                               const QString& alias) {
    const QString path = run.work.path(name);
    try {
        // The run's own exclusive opening would stand in the way of replacing the file, so it is
        // closed first. Slot 0 means the name is not open. If the write then fails, the name stays
        // closed, and reports that rely on it must not go on.
        if (!alias.isEmpty()) {
            if (const int slot = run.tables.slotOf(alias)) run.tables.close(slot);
        }
        // Report tables are rebuilt from the database at every print: no need to wait for
        // the disk (a power cut may cost the table, never leave half of one).
        localtable::writeTable(path, data, {}, nullptr, localtable::Durability::Scratch);
        // Opening is inside the try as well: a table that was written but could not be opened is
        // also reported and returned as nullopt, with the new file already in place.
        if (!alias.isEmpty()) openWorkingTable(run.tables, path, alias);
    } catch (const localtable::TableError& e) {
        run.dialogs.message(e.message(), QStringLiteral("작업중지"), Icon::Stop);
        return std::nullopt;
    }
    return Collected{localtable::tableFilePath(path), data.rowCount()};
}

std::optional<Collected> write(CollectorRun& run, const QString& name, const QStringList& columnNames,
                               std::span<const DayRow> rows, const QString& alias) {
    const std::vector<ReportColumn> columns = batchRowColumns(columnNames);
    return write(run, name, reportTableData(columns, rows), alias);
}

// Shared by the two collectors of da1000000, which differ in the file and the working name. The
// joined rows are moved into the summary step, so joined must not be used after it.
std::optional<Collected> actualDay(CollectorRun& run, const QDate& day, const QString& name,
                                   const QString& alias) {
    if (!connect(run)) return std::nullopt;
    auto joined = readDay(run, QStringLiteral("da1000000"), day, {false, false});
    if (!joined) return std::nullopt;
    run.dialogs.notice(kSumming);
    const std::vector<DayRow> rows =
        takeWithLoadSummaries(std::move(*joined), {endsOnMultipleOf11, panelStatusMaterials(), {}});
    run.dialogs.notice({});
    return write(run, name, kActualColumns, rows, alias);
}

// The period totals, one row per day of the unit.
const QStringList kPeriodSums{"m3", "g1", "g2", "g3", "g4",  "s1",  "s2",  "s3",  "c1",  "c2",  "c3",
                              "c4", "w1", "w2", "w3", "ad1", "ad2", "ad3", "ad4", "ad5", "ad6", "ad7"};

} // namespace

localtable::Table& openWorkingTable(localtable::LocalTables& tables, const QString& file,
                                    const QString& alias) {
    int slot = tables.slotOf(alias);
    if (slot == 0) slot = tables.freeSlot();
    return tables.open(slot, file, alias, {.mode = localtable::OpenMode::Exclusive});
}

// The caller's vector is filled after the table has been written, since the write still reads the
// rows. On a failure it keeps what it held before.
std::optional<Collected> 파일유무검사(CollectorRun& run, const QDate& day, std::vector<DayRow>* summarized) {
    if (!connect(run)) return std::nullopt;
    auto joined = readDay(run, QStringLiteral("ds1000000"), day, {});
    if (!joined) return std::nullopt;
    run.dialogs.notice(kSumming);
    std::vector<DayRow> rows = takeWithLoadSummaries(std::move(*joined));
    run.dialogs.notice({});
    std::optional<Collected> written = write(run, kDayTable, dayTableColumns(), rows, kDayAlias);
    if (written && summarized) *summarized = std::move(rows);
    return written;
}

std::optional<Collected> 파일유무검사2(CollectorRun& run, const QDate& from, const QDate& to) {
    if (!connect(run)) return std::nullopt;
    run.dialogs.notice(kQuerying);
    const db::Connection qc = run.connections.connection(run.state.nhnd1);
    // Names are quoted in the connection's own dialect because "date" is also an SQL type name.
    const auto q = [&qc](const QString& name) { return db::quoteIdentifier(qc.dialect, name); };
    QStringList sums;
    for (const QString& name : kPeriodSums)
        sums << QStringLiteral("sum(%1)").arg(q(name));
    // Both ends of the period count. As bp is fixed to one unit, the grouping gives one row per
    // day, and a day without weighed records gives none. The three placeholders are filled in
    // order with from, to and the unit.
    const QString sql =
        QStringLiteral("select %1, bp, %2 from ds1000000 where %1 between ? and ? and gubun = 1 and bp = ? "
                       "group by %1, bp order by %1, bp")
            .arg(q(QStringLiteral("date")), sums.join(QStringLiteral(", ")));
    db::RowReader reader(qc, sql, {from, to, run.state.v_bp});
    // The field order must follow the select list: date at 0, bp at 1, then the sums from 2 in the
    // order of kPeriodSums. Changing one without the other puts totals under the wrong names.
    std::vector<localtable::Field> fields{{"DATE", localtable::FieldType::Date, 8, 0},
                                          {"bp", localtable::FieldType::Number, 1, 0}};
    for (const QString& name : kPeriodSums)
        fields.push_back({name, localtable::FieldType::Number, name == u"m3" ? 10 : 14, 2});
    fields.push_back({"w4", localtable::FieldType::Number, 14, 2});
    fields.push_back({"w5", localtable::FieldType::Number, 14, 2});
    fields.push_back({"bno", localtable::FieldType::Text, 14, 0});
    localtable::TableData data(fields);
    // With 22 sums after the first two fields, w4 is at 24, w5 at 25 and bno at 26. The loop
    // reaches the last two as w4 + 1 and w4 + 2, so these three must stay adjacent and in this
    // order.
    const int w4 = data.fieldIndex(u"w4");
    while (reader.next()) {
        const int r = data.appendBlank();
        data.setValue(r, 0, reader.date(0));
        const double unit = reader.number(1).value_or(0);
        data.setValue(r, 1, unit);
        // A sum is null when no record of the day holds a value; it is stored as 0 rather than
        // left blank.
        for (int c = 0; c < kPeriodSums.size(); ++c)
            data.setValue(r, c + 2, reader.number(c + 2).value_or(0));
        data.setValue(r, w4, 0.0);
        data.setValue(r, w4 + 1, 0.0);
        // bno holds the unit's label here, not a batch number: unit 1 becomes nine spaces, "1" and
        // the suffix.
        data.setValue(r, w4 + 2, QString::number(unit, 'f', 0).rightJustified(10) + QStringLiteral("호기"));
    }
    run.dialogs.notice({});
    // The loop also ends when reading breaks off, so the outcome is checked before the row count.
    // Otherwise a failed query would pass for an empty period, or half a period for a whole one.
    if (!reader.ok()) {
        run.dialogs.message(kReadFailed, dateText(from) + QStringLiteral("일자계량"));
        return std::nullopt;
    }
    // Returning before the write leaves an earlier TEMPS and its working name as they were.
    if (data.rowCount() == 0) {
        run.dialogs.message(dateText(from) + QStringLiteral(" ~ ") + dateText(to) +
                                QStringLiteral(" 기간 데이터가 없습니다."),
                            QStringLiteral("데이터없음"));
        return std::nullopt;
    }
    return write(run, kPeriodTable, data, kPeriodAlias);
}

std::optional<Collected> 파일유무검사3(CollectorRun& run, const QDate& day) {
    return actualDay(run, day, kActualTable, kCustomerAlias);
}

// The empty working name makes the write step skip both the closing and the opening.
std::optional<Collected> 파일유무검사4(CollectorRun& run, const QDate& day) {
    return actualDay(run, day, kActualTableUnopened, {});
}

} // namespace tovrel::panel
