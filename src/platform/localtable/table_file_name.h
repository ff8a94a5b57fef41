#pragma once

#include <QString>

namespace tovrel::localtable {

// The file that a table name stands for, as an absolute path. A name without an extension
// gets ".dbf"; "\" separates folders as "/" does. The folders and file that exist on disk are taken as
// they are spelt there, whatever the letter case ("mdesign1" finds MDESIGN1.DBF), so every
// opening of one table reaches the same file; a table that does not exist yet keeps the
// spelling given.
QString tableFilePath(const QString& name);

} // namespace tovrel::localtable
