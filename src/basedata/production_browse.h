#pragma once

#include "platform/localtable/local_tables.h"

#include <QDate>
#include <QString>

namespace tovrel {
class Dialogs;
class WorkFolder;
} // namespace tovrel

namespace tovrel::basedata {

// The production-data browse window's table: the day's production data in slot 61, in
// time order.
inline constexpr int kProductionSlot = 61;

QString productionBrowseTitle();

// The day's local batch table of `day` ("PDATA\DS" + yymmdd + ".DBF") opened in slot 61
// (shared, each edit written at once) for the browse window when nothing else filled the
// slot. A day without a table gets an empty one first.
localtable::Table& openProductionData(localtable::LocalTables& tables, const WorkFolder& work,
                                      const QDate& day);

// Puts the table of slot 61 in time order.
localtable::Table& orderProductionData(localtable::LocalTables& tables);

// Sets bno of every visible record, in time order from the first, to "1", "2", "3", …
// and ends on the first record. When the last number would not fit the field nothing is
// changed and false is returned (a cut number would repeat an earlier one).
bool renumberBatches(localtable::Table& table);

// The window's closing: a table without records gets one blank record, then the batches
// are renumbered; a renumbering that cannot be done is reported.
void closeProductionBrowse(localtable::Table& table, Dialogs& dialogs);

} // namespace tovrel::basedata
