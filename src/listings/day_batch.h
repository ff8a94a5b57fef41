#pragma once

#include "listings/load_starts.h"
#include "platform/db/connections.h"
#include "platform/db/db_error.h"
#include "platform/localtable/field.h"
#include "platform/localtable/table_data.h"

#include <QDate>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace tovrel {
struct RunState;
}

namespace tovrel::listings {

// One stored record of the day as the listings read it: an actual record (g3 = 1) or a
// set record (any other g3), `g5` = 1 on the first batch of a truck load.
struct DayBatchRecord {
    QString time, bno, cno, type;
    double sno = 0, m3 = 0, g3 = 0, g5 = 0;
    double smg1 = 0, smg2 = 0, sms1 = 0, sms2 = 0;
    double g1s1 = 0, g2s2 = 0, s1g1 = 0, s2g2 = 0;
    double g1 = 0, g2 = 0, s1 = 0, s2 = 0;
    double c1 = 0, c2 = 0, c3 = 0, w1 = 0, w2 = 0;
    double ad1 = 0, ad2 = 0, ad3 = 0, ad4 = 0;

    bool isActual() const { return g3 == 1; }
};

// Which records the day's table holds: the actual records with the field-corrected records
// as set records (the actual listing), or the actual records alone (the synthesized one).
enum class DayBatchKind { ActualAndSet, ActualOnly };

// The day's table in the local table layout the listings read (the columns above), for a
// table handed in as a file.
std::vector<localtable::Field> dayBatchFields();
localtable::TableData dayBatchTable(const std::vector<DayBatchRecord>& records);
std::vector<DayBatchRecord> dayBatchRecords(const localtable::TableData& table);

// The day's records from the print records of da1000000 for `date` and `unit`: the actual
// records (g3 1, g4 0) and, for ActualAndSet, the field-corrected records with the panel's
// readings (g3 2, g4 1). Print records carry no unit; they are unit 1's, whose settings
// made them. In time order, each batch's actual record before its set record, the first
// batch of each truck load marked (see orderDayBatches).
std::variant<std::vector<DayBatchRecord>, db::DbError>
readDayBatches(const db::Connection& qc, const RunState& state, const QDate& date, int unit,
               DayBatchKind kind, const LoadStarts& loadStarts = {});

// Puts records of the database read into that order and marks the first batch of each
// truck load (`g5` 1 on an actual record): the day's first one, and one whose truck or mix
// code differs from the actual record before it or that `loadStarts` names.
void orderDayBatches(std::vector<DayBatchRecord>& records, const LoadStarts& loadStarts = {});

// The records of a table handed in, put in order of `time` as the listing takes them; `g5`
// stays as the table gives it.
void orderByTime(std::vector<DayBatchRecord>& records);

} // namespace tovrel::listings
