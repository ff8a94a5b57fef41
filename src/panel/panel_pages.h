#pragma once

#include "panel/day_row.h"
#include "platform/localtable/table_data.h"

#include <QStringList>

#include <span>
#include <vector>

namespace tovrel::panel {

// Page 1, "판넬계량공정관리": every batch of the day with its loads' summary rows. The
// cells are written as the grid asks for them: a day holds a thousand rows of 33 cells,
// a screen shows a few dozen.
struct Page1 {
    std::vector<DayRow> rows;
    double totalM3 = 0;
    int currentRow = 0; // 1-based; 0 without rows

    // The cell of a row (0-based) under a header of page1Headers().
    QString cell(int row, int column) const;
};

// The 33 headers of the page-1 grid, in order.
const QStringList& page1Headers();
// The page of the day's table with its load summaries.
Page1 page1Display(std::vector<DayRow> summarized);
// A material's cell: width 4 / 6 / 5 on batch and sum rows, width 4 with one decimal on
// error rows; fewer decimals when they do not fit, asterisks when the integer part does not.
QString materialCell(BatchRecordMaterial material, const OptionalNumber& value, RowKind kind);
// The row the page starts on: the last, or the 16th from the end past 20 rows.
int startRow(int rowCount);

// The tables behind page 2 and the error-rate print: the batch and error rows of the day
// (excel\OCHA_DISP1, excel\ocha_chul1), then the error rows with one flag per material,
// those inside every band marked deleted (excel\EXCHUL, excel\ocha_chul).
inline const QString kSetMissingField = QStringLiteral("set_miss");
struct ErrorTables {
    localtable::TableData batchesAndErrors;
    localtable::TableData errors;
    double tot_m3 = 0; // volume of the day's batches
    int cnt_bat = 0;   // loads (error rows)
    int ocha_cnt = 0;  // loads with a material outside its band
};
// Page 2: the error rows keep their empty cno, bno and type; W3 is listed but not judged.
// Its error table also says which loads lack a set record of some batch (kSetMissingField 1).
ErrorTables page2Tables(std::span<const DayRow> summarized);
// The error-rate print: the error rows take the cno of the load's last batch; no W3.
ErrorTables errorRateTables(std::span<const DayRow> summarized);

// The 26 headers of the page-2 grid, each the name of its field of excel\EXCHUL.
const QStringList& page2Headers();
// The flag field of a material's error cell ("g1" → "g1_chk"); empty for the columns
// that are not errors.
QString flagField(const QString& errorField);
// The day's batch count of page 2: the last batch's number (0 on an empty day).
int batchCount(std::span<const DayRow> joined);
// The day's volume from the joined batches.
double totalVolume(std::span<const DayRow> joined);

} // namespace tovrel::panel
