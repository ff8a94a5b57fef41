#pragma once

namespace tovrel::sim {

class SqliteFile;

// Fills the QC database's basic data for both units: the item names, the mix designs, the
// time bands with the current mix number, the tolerances and increments, the print mode.
void writePlantTables(SqliteFile& qc);

} // namespace tovrel::sim
