#pragma once

#include "sim/production.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <span>

namespace tovrel::sim {

// A day of the weighing panel's printer output as the plant captures it: header lines,
// batch lines in the panel's column layout (time colon at column 12), an "S.TOTAL" line
// after each truck load and a "D.TOTAL" line at the end, each line ended by "/".
QByteArray panelCapture(const QDate& day, std::uint64_t seed);

// The day capture file of unit 1's printer output for the day's batches: the header, each
// batch line in the panel's columns, an "S.TOTAL" line after each truck load, the
// "D.TOTAL" line and the "DATE TOTAL" pair of the day's sums, each line ended by LF.
QByteArray dayCaptureText(const QDate& day, std::span<const SimBatch> batches);

// Writes it as "REPORT0.txt" into the working folder.
void writePanelCapture(const QString& workdir, const QDate& day, std::uint64_t seed);

} // namespace tovrel::sim
