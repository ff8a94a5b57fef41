#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>

namespace tovrel::sim {

// A day of the weighing panel's printer output as the plant captures it: header lines,
// batch lines in the panel's column layout (time colon at column 12), an "S.TOTAL" line
// after each truck load and a "D.TOTAL" line at the end, each line ended by "/".
QByteArray panelCapture(const QDate& day, std::uint64_t seed);

// Writes it as "REPORT0.txt" into the working folder.
void writePanelCapture(const QString& workdir, const QDate& day, std::uint64_t seed);

} // namespace tovrel::sim
