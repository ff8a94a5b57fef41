#pragma once

#include "panel/load_summary.h"
#include "platform/db/connections.h"
#include "platform/db/db_error.h"

#include <QDate>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tovrel::panel {

// The batch record columns a day's rows are read with, in the order of the select.
const QStringList& dayRecordColumns();

struct DayRecords {
    std::vector<DayRow> rows;
    std::optional<db::DbError> error;
    bool ok() const { return !error; }
};

// One kind of record (`gubun` 0 set, 1 weighed) of a day and unit from a batch record table
// (ds1000000 or da1000000), ordered by time, then bno.
DayRecords readDayRecords(const db::Connection& connection, const QString& table, const QDate& date, int unit,
                          int gubun);

// The day's joined table: the weighed records with their set records. Which read failed,
// when one did: the weighed one is tried first, the set one only after it.
struct JoinedDay {
    std::vector<DayRow> rows;
    enum class Failed { None, Weighed, Set } failed = Failed::None;
    std::optional<db::DbError> error;
    bool ok() const { return failed == Failed::None; }
};
// `betweenReads` runs after the weighed read, before the set read.
JoinedDay readJoinedDay(const db::Connection& connection, const QString& table, const QDate& date, int unit,
                        const JoinOptions& options = {}, const std::function<void()>& betweenReads = {});

} // namespace tovrel::panel
