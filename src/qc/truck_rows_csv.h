#pragma once

#include "qc/truck_row.h"

#include <QString>

namespace tovrel::qc {

// The truck rows of the QC work table as comma-separated lines, for scripts and tests:
// the work table's column names in its order, then one line per row with the values as
// the table keeps them: numbers in plain decimal notation with the column's decimals,
// dates as yyyy.mm.dd, a null as an empty field, a text quoted (quotes doubled) when it
// holds a comma, a quote or a line break.
QString csvHeader();
QString csvLine(const TruckRow& row);

} // namespace tovrel::qc
