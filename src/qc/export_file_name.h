#pragma once

#include <QDate>
#include <QString>

namespace tovrel {
class Clock;
}

namespace tovrel::qc {

// Where the spreadsheet export goes, as the plant's Windows paths (resolved by the caller
// through the drive map): the template below the working folder and the output folder.
inline const QString kExportTemplate = QStringLiteral("excel\\DataSet.Xlsx");
inline const QString kExportFolder = QStringLiteral("c:\\excel");

// "DataSet_" + the work date as yyyymmdd + "_" + the clock's time as hhmmss + ".Xlsx".
// Two exports within one second get the same name; the second replaces the first.
QString exportFileName(const QDate& workDate, const Clock& clock);

} // namespace tovrel::qc
