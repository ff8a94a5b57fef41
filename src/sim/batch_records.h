#pragma once

#include "sim/production.h"
#include "sim/sqlite_file.h"

#include <span>

namespace tovrel::sim {

// Writes what the plant's data collection leaves in the QC database for each batch: a set
// row (gubun 0) and a weighed row (gubun 1), into ds1000000 and into da1000000 alike. For
// unit 1, whose panel prints through the station, also the print records the pipeline
// leaves in da1000000: the actual record (g3 1, g4 0, time hh:mm) of the weighed values
// and the field-corrected record (g3 2, g4 1, time hhmm) of the set values.
class BatchRecordWriter {
public:
    explicit BatchRecordWriter(SqliteFile& qc);
    void write(std::span<const SimBatch> batches);

private:
    Statement m_ds;
    Statement m_da;
    Statement m_print;
};

} // namespace tovrel::sim
