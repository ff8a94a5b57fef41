#pragma once

#include "sim/production.h"
#include "sim/sqlite_file.h"

#include <span>

namespace tovrel::sim {

// Writes what the QC staff's saves leave in the written-data copy on the silo server: one
// truck row per completed load, the load's weighed sums with the last batch's numbers, the
// real surface moisture as the QC screen filled it and the strengths and slumps typed in.
// A load still being weighed (no closing batch yet) has no row.
class WrittenCopyWriter {
public:
    explicit WrittenCopyWriter(SqliteFile& silo);
    // One day of one unit, in time order; `seed` makes the entered values reproducible.
    void write(std::span<const SimBatch> batches, std::uint64_t seed);

private:
    Statement m_insert;
};

} // namespace tovrel::sim
