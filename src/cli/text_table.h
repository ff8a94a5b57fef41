#pragma once

#include <QAbstractItemModel>
#include <QStringList>

#include <vector>

namespace tovrel {

// One line of a command's output on stdout, UTF-8.
void printLine(const QString& line);
// A grid model's header captions and then each row's cell texts, as the grid shows them.
std::vector<QStringList> gridLines(const QAbstractItemModel& grid);
// The lines with their columns aligned for a terminal (Korean letters take two columns),
// two blanks between columns, trailing blanks dropped.
QStringList alignedLines(const std::vector<QStringList>& lines);
// The same lines as CSV: each cell trimmed, quoted where it must be.
QStringList csvLines(const std::vector<QStringList>& lines);

} // namespace tovrel
