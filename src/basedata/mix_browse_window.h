#pragma once

#include "platform/localtable/local_tables.h"

#include <QString>

class QWidget;

namespace tovrel {
class Dialogs;
class RecordBrowseWindow;
class WorkFolder;
} // namespace tovrel

namespace tovrel::basedata {

// mixbrow2: mix file n of mdbf1 in a browse window titled " >   n 번 배합재료량 조회 < ",
// which leaves one blank record in an empty file when it closes and then deletes itself.
// Not shown yet. Throws as openMixBrowse does.
RecordBrowseWindow* openMixBrowseWindow(localtable::LocalTables& tables, const WorkFolder& work,
                                        const QString& n, Dialogs& dialogs, QWidget* parent = nullptr);

} // namespace tovrel::basedata
