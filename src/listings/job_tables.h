#pragma once

#include "platform/core/dialogs.h"
#include "platform/localtable/table.h"
#include "platform/paths/work_folder.h"

#include <QString>
#include <memory>

namespace tovrel::listings {

// The title of every failure message of the listings and the totals screen.
inline const QString kJobStopTitle = QStringLiteral("작업중지");

// Opens a local table a job needs under `folder` (its name as the plant spells it,
// "SDBF\DAYHAB"), for exclusive use. A table that is missing or held elsewhere is a
// failure the user can mend: a message naming the file, and null, before the job has
// changed anything.
// `fieldsOnly`: a table the job replaces whole, whose records are not read.
std::unique_ptr<localtable::Table> openJobTable(const QString& folder, const QString& name, Dialogs& dialogs,
                                                localtable::OpenMode mode = localtable::OpenMode::Exclusive,
                                                bool fieldsOnly = false);

// A report or work file written anew: a whole new file swapped in for the old one, so a
// reader sees the old file or the new one. Reports are rebuilt from their sources at every
// run, so the swap does not wait for the disk. Throws TableError (FileError) on failure.
void writeJobFile(const QString& path, const QByteArray& bytes);

// The message for a local table that failed under a job.
void showTableFailure(const QString& name, const std::exception& error, Dialogs& dialogs);

} // namespace tovrel::listings
