#pragma once

#include "panel/day_row.h"
#include "platform/core/dialogs.h"
#include "platform/db/connections.h"
#include "platform/localtable/local_tables.h"
#include "shell/run_state.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace tovrel {
class WorkFolder;
}

namespace tovrel::panel {

// The local tables the collectors write, under the working folder, and the working names
// they open them under (exclusive) for the reports and forms that follow.
inline const QString kDayTable = QStringLiteral("octempSv");                  // 파일유무검사
inline const QString kPeriodTable = QStringLiteral("TEMPS");                  // 파일유무검사2
inline const QString kActualTable = QStringLiteral("pdata\\ger_da1");         // 파일유무검사3
inline const QString kActualTableUnopened = QStringLiteral("pdata\\ger_da4"); // 파일유무검사4
inline const QString kDayAlias = QStringLiteral("s_chul");
inline const QString kPeriodAlias = QStringLiteral("s_chul1");
inline const QString kCustomerAlias = QStringLiteral("s_chul2");

// What every collector works with: the run's values (the unit v_bp, the connections'
// handles), the connect routine that every collection runs first (its outcome in connck, a
// failure has shown its own message), the messages, the working folder and the run's open
// local tables.
struct CollectorRun {
    RunState& state;
    db::Connections& connections;
    std::function<void()> connect;
    Dialogs& dialogs;
    const WorkFolder& work;
    localtable::LocalTables& tables;
};

// What a collector wrote.
struct Collected {
    QString table; // the file
    int rows = 0;
};

// The day's batches of the unit with the load summaries (octempSv, opened as s_chul): for
// the A4 day print and the error-rate print, which takes the rows in `summarized` as well.
std::optional<Collected> 파일유무검사(CollectorRun& run, const QDate& day,
                                      std::vector<DayRow>* summarized = nullptr);

// Raw-material totals per day of the unit's weighed records from `from` to `to` (TEMPS,
// opened as s_chul1), for the SUPPRT1 report. A period without weighed records shows
// "데이터없음" and writes nothing.
std::optional<Collected> 파일유무검사2(CollectorRun& run, const QDate& from, const QDate& to);

// The day's actually weighed batches (da1000000) with the load summaries after every batch
// whose counter is a multiple of 11 (pdata\ger_da1, opened as s_chul2): for the
// per-customer print. Summary rows carry no customer code.
std::optional<Collected> 파일유무검사3(CollectorRun& run, const QDate& day);

// The same rows into pdata\ger_da4, opened under no name.
std::optional<Collected> 파일유무검사4(CollectorRun& run, const QDate& day);

// Opens a written table under its working name, exclusive, in the slot that name had or
// the first free one. Closes the name's earlier table first.
localtable::Table& openWorkingTable(localtable::LocalTables& tables, const QString& file,
                                    const QString& alias);

} // namespace tovrel::panel
