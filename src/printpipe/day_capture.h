#pragma once

#include "printpipe/totals_tables.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace tovrel::printpipe {

// The day capture file of the plant printer's output: "da" + yymmdd + ".dat" in the
// station's data folder, every text the pipeline sends to the printer appended as it went
// out (line feeds end the lines; carriage returns are dropped by its readers). The
// super-print totals read it back: its batch lines, and the "DATE TOTAL" pair that the
// pipeline adds after it prints a day total.
QString dayCaptureFileName(const QDate& day);

// The "DATE TOTAL" pair of a day total. Both lines hold the sums in twelve fields of 10
// columns from column 33 on, in this order: m³ (2 decimals), G1, G2, S1, S2, C1, C2 (whole
// kg), C3, W1, W2 (1 decimal), AD1, AD2 (2 decimals). The first line, "DATE TOTAL" and the
// day in columns 1–32, holds m³ and the first of each pair of scales (G1, S1, C1, C3, W1,
// AD1); the second the others (G2, S2, C2, W2, AD2); the fields a line does not hold are
// blank. Neither line has a ":", so no reader takes them for batch lines.
inline constexpr int kDayTotalFirstColumn = 33;
inline constexpr int kDayTotalFieldWidth = 10;
QByteArray dayTotalCaptureLines(const QDate& day, const DayTotals& totals);

// Appends to the day capture file of the day the text is printed on. The folder is made
// when missing. A failing write is told in the result and never stops the printing.
class DayCapture {
public:
    explicit DayCapture(QString folder) : m_folder(std::move(folder)) {}
    const QString& folder() const { return m_folder; }
    QString pathFor(const QDate& day) const;
    // An empty text when the text was appended, else why not.
    [[nodiscard]] QString append(const QDate& day, const QByteArray& text) const;
    // The size of the day's file now (0 when there is none).
    qint64 sizeOf(const QDate& day) const;
    // Puts the text at `offset` of the day's file and ends the file after it: a text written
    // again after a crash, or one cut short by a full disk, stands once and whole. An offset
    // past the end (the file was cut by someone else) appends. The reason on failure, when
    // the file is cut back to `offset` again.
    [[nodiscard]] QString writeAt(const QDate& day, qint64 offset, const QByteArray& text) const;

private:
    QString m_folder;
};

} // namespace tovrel::printpipe
