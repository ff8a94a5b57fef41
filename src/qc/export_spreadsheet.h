#pragma once

#include "qc/export_rows.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace tovrel {
class Clock;
class Dialogs;
} // namespace tovrel

namespace tovrel::qc {

// The files of the export, as local paths: the template workbook (kExportTemplate) and the
// folder the file goes to (kExportFolder), created when missing.
struct ExportFiles {
    QString templateFile;
    QString outputFolder;
};

// Reads the item-names table ("select * from headers" on the QC connection); the export
// takes its first row. It is called only once there is something to export.
using ItemNamesReader = std::function<ExportTable()>;

inline const QString kExportTitle = QStringLiteral("작업종료");
inline const QString kNothingToExport =
    QStringLiteral("엑셀로 저장할 데이터가 없습니다.\r입력값을 확인해주세요.");
inline const QString kExportSaved = QStringLiteral("으로 저장되었습니다.");

// The rows the export takes, in their order: those whose real surface moisture `ssms1` is
// above 0 (the others had no meter reading).
std::vector<qsizetype> rowsToExport(const ExportRows& truckRows);

// The spreadsheet export of the QC screen: the rows of rowsToExport go from row 5 on into the first sheet of
// a copy of the template, with the densities in row 1 and the item names in row 4; the file is named by the
// work date and the clock's time (exportFileName). Tells the user where it went, or that there was nothing to
// export; returns the file's path, or empty when none was written. A missing or damaged template, a failing
// read of the item names or a file that cannot be written throw (they end the run through the error handler).
// With `open` set, the message offers to open the file or its folder and hands the chosen
// path to it.
using OpenPath = std::function<void(const QString& path)>;
inline const QString kOpenFile = QStringLiteral("파일 열기");
inline const QString kOpenFolder = QStringLiteral("폴더 열기");
QString exportToSpreadsheet(const ExportRows& truckRows, const ItemNamesReader& readItemNames,
                            const QDate& workDate, const ExportFiles& files, const Clock& clock,
                            Dialogs& dialogs, const OpenPath& open = {});

} // namespace tovrel::qc
