#pragma once

#include <QString>

namespace tovrel::sim {

// The station's local work tables (in "data") and the local mix files (in "mdbf", "mdbf1"
// and the folder that stands for c:\zkqc\mdbf), made from the basic data of the finished
// QC database file, which is read without being changed. Throws std::runtime_error when
// the file cannot be opened.
void writeStationLocalTables(const QString& workdir, const QString& qcFile);

} // namespace tovrel::sim
