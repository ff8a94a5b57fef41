#pragma once

#include "platform/core/dialogs.h"
#include "platform/localtable/field.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tovrel::listings {

// The three jobs of the super-print totals screen.
enum class TotalsOption { ByDate = 1, ByMix = 2, MixListing = 3 };

struct TotalsRequest {
    TotalsOption option = TotalsOption::ByDate;
    QDate from, to;
    QString code; // the mix code field, for the listing of one mix
};

// The work files of the jobs, in the super-print data folder.
inline const QString kTotalText = QStringLiteral("TOTAL.TXT");
inline const QString kDateTotalTable = QStringLiteral("DTOTAL.DBF");
inline const QString kBatchTotalTable = QStringLiteral("typeTOT.DBF");
inline const QString kMixTotalTable = QStringLiteral("typeTOT1.DBF");
inline const QString kTotalsReport = QStringLiteral("RETOT.TXT");

// Their layouts. DTOTAL takes columns 33–155 of the "DATE TOTAL" pairs (the twelve fields
// of 10 columns the pipeline writes there); typeTOT takes columns 1–163 of a batch line in
// the panel's columns, which the synthesized print line keeps as well (its C3 one column
// further right, read by a C3 field of 6 columns, and its W1 in columns 129–132).
std::vector<localtable::Field> dateTotalFields();
std::vector<localtable::Field> batchTotalFields();
std::vector<localtable::Field> mixTotalFields();
// Makes the four work tables empty in `folder` (a new station, the simulator).
void createTotalsWorkTables(const QString& folder);

// What a job needs of the screen around it: whether Esc was pressed (asked after every
// line read; it ends the reading of the day's file), and the busy note while it reads and
// sums. Both may be empty.
struct TotalsHooks {
    std::function<bool()> escapePressed;
    std::function<void(bool)> busy;
};

// The m³ total of a job as the screen and the command line show it: the whole figure with
// two decimals.
QString totalM3Text(double m3);

struct TotalsResult {
    QString reportPath; // RETOT.TXT
    double m3 = 0;      // the total for the 읽 은 총 량 field
};

// The messages of the jobs.
inline const QString kTodayRefused = QStringLiteral("금일 작업은 안됨니다. !!!\n(지난일자만 가능함)");
inline const QString kTodayRefusedTitle = QStringLiteral("작업일자 확인");
inline const QString kLineTooLong = QStringLiteral("한줄 단위 확인 에라 ....");

// One job on the capture files of `folder`: the range is refused when either end is
// `today`; the day files are read into TOTAL.TXT, imported into the work tables, summed,
// and RETOT.TXT is written anew. None after a message (a refused range, a missing or busy
// work table, a file that cannot be written).
std::optional<TotalsResult> runTotalsJob(const TotalsRequest& request, const QString& folder,
                                         const QDate& today, Dialogs& dialogs, const TotalsHooks& hooks = {});

// The lines of one day's capture file that a job keeps, each with CR LF, as TOTAL.TXT
// takes them. `dateTotalMark` carries a "DATE TOTAL" line's mark into the next file. A line
// longer than 255 characters is cut there and reported once for the file.
QByteArray keptLines(const QByteArray& capture, TotalsOption option, bool& dateTotalMark, bool& lineTooLong,
                     const std::function<bool()>& escapePressed = {});

} // namespace tovrel::listings
