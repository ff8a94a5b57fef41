#pragma once

#include "platform/localtable/local_tables.h"

class QWidget;

namespace tovrel {
class Dialogs;
class RecordBrowseWindow;
} // namespace tovrel

namespace tovrel::basedata {

// mixbrow1: the production data of slot 61 in time order in a browse window titled
// " >  생산자료 조회 < ", which renumbers the batches when it closes and then deletes
// itself. Not shown yet. Throws TableError (EmptySlot) when slot 61 holds no table.
RecordBrowseWindow* openProductionBrowseWindow(localtable::LocalTables& tables, Dialogs& dialogs,
                                               QWidget* parent = nullptr);

} // namespace tovrel::basedata
