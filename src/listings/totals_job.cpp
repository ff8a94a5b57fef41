/*
 * Turns the daily print captures of a date range into one printable report and a total in m³. The
 * lines the chosen option needs are gathered from all day files into one buffer, written to a text
 * file, cut into records by the work table's layout, then summed or listed by the functions of
 * totals_report. The work tables are opened before reading starts, and the report is written last.
 * A mark passed by reference ties neighbouring lines together, across day files too.
 */
#include "listings/totals_job.h"

#include "listings/job_tables.h"
#include "listings/totals_report.h"
#include "platform/localtable/table.h"
#include "platform/localtable/table_error.h"
#include "platform/text/leading_number.h"
#include "platform/text/number_field.h"
#include "printpipe/day_capture.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <map>

namespace tovrel::listings {
namespace {

using localtable::Field;
using localtable::FieldType;

constexpr int kLineLimit = 255;
// Columns count from 1 and both ends belong to the piece, so keepPiece takes 155 - 33 + 1 = 123
// bytes here.
constexpr int kDayTotalFrom = 33, kDayTotalTo = 155;
constexpr int kBatchLineTo = 163;

Field number(const char* name, int width, int decimals = 0) {
    return {QString::fromLatin1(name), FieldType::Number, width, decimals};
}
Field text(const char* name, int width) {
    return {QString::fromLatin1(name), FieldType::Text, width};
}

bool isBlank(QByteArrayView piece) {
    return std::ranges::all_of(piece, [](char c) { return c == ' ' || c == '\t'; });
}

// Appends columns `from` to `to` of the line with CR LF. A blank or empty piece is dropped, so it
// makes no empty record when the lines are cut later.
void keepPiece(QByteArray& out, QByteArrayView line, int from, int to) {
    // Both steps are clamped because sliced and first must stay inside the view. For columns 33 to
    // 155, a line of 40 bytes gives sliced(32) and first(8); a line of 20 gives sliced(20) and
    // first(0), which the next test drops.
    const QByteArrayView piece =
        line.sliced(std::min<qsizetype>(from - 1, line.size()))
            .first(std::min<qsizetype>(to - from + 1, std::max<qsizetype>(0, line.size() - (from - 1))));
    if (piece.isEmpty() || isBlank(piece)) return;
    out += piece;
    out += "\r\n";
}

// `mark` says that the line before held "DATE TOTAL". By date, that line and the one after it are
// kept as a pair, so the old mark is tested before it is replaced; the other options leave it
// alone.
void filterLine(QByteArray& out, QByteArrayView line, TotalsOption option, bool& mark) {
    if (option == TotalsOption::ByDate) {
        const bool dateTotal = line.contains("DATE TOTAL");
        if (dateTotal || mark) keepPiece(out, line, kDayTotalFrom, kDayTotalTo);
        mark = dateTotal;
        return;
    }
    if (line.contains(':') && !line.contains("Print date")) keepPiece(out, line, 1, kBatchLineTo);
}

double sumOf(const CutRecords& cut, const char* field) {
    const int index = cut.table.fieldIndex(QString::fromLatin1(field));
    double sum = 0;
    for (int row = 0; row < cut.table.rowCount(); ++row)
        sum += cut.number(row, index);
    return sum;
}

QByteArray readFile(const QString& path, bool& exists) {
    QFile file(path);
    exists = file.open(QIODevice::ReadOnly);
    return exists ? file.readAll() : QByteArray();
}

} // namespace

QString totalM3Text(double m3) {
    return numberField(m3, 15, 2).trimmed();
}

// runTotalsJob sums these fields by name through dateTotalColumns, so a name changed here must
// change there too. LUBE is the one reported as the m³ total.
std::vector<Field> dateTotalFields() {
    const int w = printpipe::kDayTotalFieldWidth;
    return {number("LUBE", w, 2), number("G1", w),    number("G2", w),     number("S1", w),
            number("S2", w),      number("C1", w),    number("C2", w),     number("C3", w, 1),
            number("W1", w, 1),   number("W2", w, 1), number("AD1", w, 2), number("AD2", w, 2)};
}

// A line is cut by width, so order and widths matter as much as names. Laid end to end, the fields
// through C2 take 121 columns, C3 takes 122–127 and W1 128–132.
std::vector<Field> batchTotalFields() {
    return {text("DATEMARK", 8),  text("TIME", 6),      number("BNO", 5),     text("SNO", 5),
            text("TYPE", 12),     text("CNO", 5),       number("M3", 5, 2),   number("PG1", 5, 1),
            number("PG2", 5, 1),  number("PS1", 5, 1),  number("PS2", 5, 1),  number("SL", 5, 1),
            number("G1S1", 5, 1), number("G2S2", 5, 1), number("S1G1", 5, 1), number("S2G2", 5, 1),
            number("G1", 5),      number("G2", 5),      number("S1", 5),      number("S2", 5),
            number("C1", 5),      number("C2", 5),      number("C3", 6, 1),   number("W1", 5, 1),
            number("W2", 5, 1),   number("AD1", 6, 2),  number("AD2", 6, 2),  number("AD3", 6, 2),
            number("AD4", 6, 2)};
}

std::vector<Field> mixTotalFields() {
    return {text("SNO", 5),       text("TYPE", 12),    number("M3", 12, 2), number("G1", 12),
            number("G2", 12),     number("S1", 12),    number("S2", 12),    number("C1", 12),
            number("C2", 12),     number("C3", 12, 1), number("W1", 12, 1), number("W2", 12, 1),
            number("AD1", 12, 2), number("AD2", 12, 2)};
}

void createTotalsWorkTables(const QString& folder) {
    QDir().mkpath(folder);
    const QDir dir(folder);
    for (const auto& [name, fields] : {std::pair{kDateTotalTable, dateTotalFields()},
                                       {kBatchTotalTable, batchTotalFields()},
                                       {kMixTotalTable, mixTotalFields()}})
        localtable::writeTable(dir.filePath(name), localtable::TableData(fields));
    QFile total(dir.filePath(kTotalText));
    if (!total.open(QIODevice::WriteOnly))
        throw localtable::TableError(localtable::TableErrorKind::FileError, total.errorString());
}

QByteArray keptLines(const QByteArray& capture, TotalsOption option, bool& dateTotalMark, bool& lineTooLong,
                     const std::function<bool()>& escapePressed) {
    QByteArray out;
    out.reserve(capture.size() / 2);
    QByteArray line;
    line.reserve(kLineLimit);
    const char* at = capture.constData();
    const char* const end = at + capture.size();
    while (at < end) {
        const char* feed = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
        if (!feed) break; // a last line without a line feed is not used
        // The line without its carriage returns, at most 255 characters; most lines have
        // neither and are read where they stand.
        const qsizetype length = feed - at;
        if (length <= kLineLimit && !std::memchr(at, '\r', static_cast<size_t>(length))) {
            filterLine(out, QByteArrayView(at, length), option, dateTotalMark);
            at = feed + 1;
            // Asked after the line is filtered, so that line still counts. The lines kept so far
            // are returned, and runTotalsJob goes on with the next day.
            if (escapePressed && escapePressed()) break;
            continue;
        }
        line.clear();
        // Joins the stretches between carriage returns, so "AB", a carriage return and "CD" become
        // "ABCD".
        for (const char* p = at; p < feed;) {
            const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(feed - p)));
            const char* stop = cr ? cr : feed;
            // Room left in the 255. Stretches of 200 and 100 bytes leave 55 for the second, so 45
            // are dropped and the flag is raised. The flag is not cleared here; the caller starts
            // it as false.
            const qsizetype room = kLineLimit - line.size();
            if (stop - p > room) lineTooLong = true;
            line.append(p, std::min<qsizetype>(stop - p, room));
            p = cr ? cr + 1 : feed;
        }
        filterLine(out, line, option, dateTotalMark);
        at = feed + 1;
        if (escapePressed && escapePressed()) break;
    }
    return out;
}

std::optional<TotalsResult> runTotalsJob(const TotalsRequest& request, const QString& folder,
                                         const QDate& today, Dialogs& dialogs, const TotalsHooks& hooks) {
    if (request.from == today || request.to == today) {
        dialogs.message(kTodayRefused, kTodayRefusedTitle, Icon::Stop);
        return std::nullopt;
    }
    const QDir dir(folder);
    // The work tables the job fills, held before anything is written.
    // Each is replaced whole, so only its fields are read, not the records of the last job.
    const bool byDate = request.option == TotalsOption::ByDate;
    const auto work = openJobTable(folder, byDate ? kDateTotalTable : kBatchTotalTable, dialogs,
                                   localtable::OpenMode::Exclusive, true);
    if (!work) return std::nullopt;
    // Opened before any file is written, so a busy second table ends the job while the files of
    // the last job are still whole.
    std::unique_ptr<localtable::Table> mixes;
    if (request.option == TotalsOption::ByMix) {
        mixes = openJobTable(folder, kMixTotalTable, dialogs, localtable::OpenMode::Exclusive, true);
        if (!mixes) return std::nullopt;
    }
    const auto busy = [&hooks](bool on) {
        if (hooks.busy) hooks.busy(on);
    };
    busy(true);
    const QString totalText = dir.filePath(kTotalText);
    const QString reportPath = dir.filePath(kTotalsReport);
    TotalsResult result{reportPath, 0};
    // The file a failure is told under: the one being written when it happened.
    QString failing = kTotalText;
    try {
        QByteArray kept;
        // Kept outside the loop, so a "DATE TOTAL" line that ends one day's file marks the first
        // line of the next file read, even when days between have no file.
        bool mark = false;
        // Both dates must be valid; the screen checks this before it calls. With `from` after `to`
        // the loop does not run and the report is built from no lines.
        for (QDate day = request.from; day <= request.to; day = day.addDays(1)) {
            bool exists = false;
            const QByteArray capture = readFile(dir.filePath(printpipe::dayCaptureFileName(day)), exists);
            if (!exists) continue;
            bool tooLong = false;
            kept += keptLines(capture, request.option, mark, tooLong, hooks.escapePressed);
            if (tooLong) dialogs.message(kLineTooLong + u'\n' + printpipe::dayCaptureFileName(day));
        }
        QFile::remove(totalText);
        writeJobFile(totalText, kept);
        // The lines are cut into the work table's records once; the sums take the values
        // the cut read, and the table is written from the same records.
        failing = byDate ? kDateTotalTable : kBatchTotalTable;
        // The cut follows the layout of the table just opened, not the field lists above, so the
        // widths in the file on disk decide.
        CutRecords cut = cutRecords(kept, work->layout());

        QByteArray report;
        if (byDate) {
            DateTotals sums;
            for (const auto& [member, field] : dateTotalColumns())
                sums.*member = sumOf(cut, field);
            result.m3 = sums.lube;
            report = dateTotalReport(request.from, request.to, sums);
        } else if (request.option == TotalsOption::ByMix) {
            const std::vector<MixTotal> totals = mixTotals(cut, result.m3);
            failing = kMixTotalTable;
            mixes->replaceWith(mixTotalTable(totals));
            report = mixTotalReport(request.from, request.to, totals);
        } else {
            // The records of other mix codes are kept in the table as deleted ones.
            const double code = leadingNumber(request.code);
            const int sno = cut.table.fieldIndex(u"SNO");
            // Codes are compared as leading numbers here, while mixTotals groups by text. The
            // marks must be set before batchRows runs, since it passes over deleted records.
            for (int row = 0; row < cut.table.rowCount(); ++row)
                if (leadingNumber(cut.table.text(row, sno)) != code) cut.table.setDeleted(row, true);
            const std::vector<BatchTotalRow> rows = batchRows(cut);
            for (const BatchTotalRow& row : rows)
                result.m3 += row.m3;
            report = mixListingReport(rows);
        }
        failing = byDate ? kDateTotalTable : kBatchTotalTable;
        // The table is given away here, so all reading from `cut` has to be done above this line.
        work->replaceWith(std::move(cut.table));
        failing = kTotalsReport;
        // Written last: when a table cannot be saved, the job leaves before this line and the old
        // report stays as it was.
        writeJobFile(reportPath, report);
    } catch (const localtable::TableError& error) {
        busy(false);
        showTableFailure(failing, error, dialogs);
        return std::nullopt;
    }
    busy(false);
    return result;
}

} // namespace tovrel::listings
