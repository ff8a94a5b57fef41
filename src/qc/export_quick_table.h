#pragma once

#include "qc/export_rows.h"

#include <QString>

namespace tovrel {
class DriveMap;
struct RunState;
} // namespace tovrel

namespace tovrel::qc {

// The quick table export: the rows of a local table as "Excel\" + name + ".xls" below the
// working folder, in the version-2.0 worksheet format (a header row of the field names,
// then the values), replacing a file of that name; the folder is created when missing.
// Stores that path in `excelfilename` and returns the local file to open (엑셀파일열기);
// the screen opens it in the user's spreadsheet program. Throws when the file cannot be
// written or the table does not fit the format (16,384 rows with the header, 256 columns).
QString make_excel(RunState& state, const DriveMap& drives, const QString& name, const ExportRows& table);

// The file that `excelfilename` names, below the current (working) folder.
QString 엑셀파일열기(const RunState& state, const DriveMap& drives);

} // namespace tovrel::qc
