#pragma once

#include "platform/localtable/local_tables.h"

#include <QString>

namespace tovrel {
class WorkFolder;
}

namespace tovrel::basedata {

// The mix-file browse window's table: mix file n of the folder mdbf1 under the working
// folder, in code order.
inline constexpr int kMixBrowseSlot = 55;

// Whether `n` names a mix file: one digit 1 … 9.
bool isMixFileNumber(QStringView n);
QString mixBrowseTitle(const QString& n);

// Opens mix file n in slot 55 (shared, an opening of its own, each edit written at once)
// and orders it by code. A text that is no mix file number throws std::invalid_argument;
// a missing file TableError (NotFound).
localtable::Table& openMixBrowse(localtable::LocalTables& tables, const WorkFolder& work, const QString& n);

// When a browse window closes on a table without records it leaves one blank record.
void closeBrowse(localtable::Table& table);

} // namespace tovrel::basedata
