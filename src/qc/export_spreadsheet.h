#pragma once

#include "qc/export_rows.h"
#include "qc/truck_row.h"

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
// path to it; when no program opens the file (open returns false) the user is told so and
// the folder is opened instead, so the file can still be found.
//
// Numbers go out rounded to their column's decimals, spare values that are numbers as
// numbers. With `moistureOrigin` set, a column after the data names each row whose real
// surface moisture was filled in rather than measured.
using OpenPath = std::function<bool(const QString& path)>;
using MoistureOriginOf = std::function<MoistureOrigin(qsizetype row)>;
inline const QString kOpenFile = QStringLiteral("파일 열기");
inline const QString kOpenFolder = QStringLiteral("폴더 열기");
inline const QString kNoProgramForFile = QStringLiteral(
    "이 컴퓨터에는 엑셀(.xlsx) 파일을 여는 프로그램이 없습니다.\r파일이 있는 폴더를 엽니다: %1");
inline const QString kFolderNotOpened =
    QStringLiteral("폴더를 열 수 없습니다: %1\r파일 관리자에서 이 폴더를 찾아 주세요.");
QString exportToSpreadsheet(const ExportRows& truckRows, const ItemNamesReader& readItemNames,
                            const QDate& workDate, const ExportFiles& files, const Clock& clock,
                            Dialogs& dialogs, const OpenPath& open = {},
                            const MoistureOriginOf& moistureOrigin = {});

// The note of the export's moisture column: empty for a reading.
QString moistureNote(MoistureOrigin origin);
inline const QString kMoistureNoteCaption = QStringLiteral("실표면 구분");

} // namespace tovrel::qc
