#pragma once

#include "sim/production.h"
#include "sim/sqlite_file.h"

#include <span>

namespace tovrel::sim {

// Writes what the plant's data collection leaves in the QC database for each batch: a set
// row (gubun 0) and a weighed row (gubun 1), into ds1000000 and into da1000000 alike.
class BatchRecordWriter {
public:
    explicit BatchRecordWriter(SqliteFile& qc);
    void write(std::span<const SimBatch> batches);

private:
    Statement m_ds;
    Statement m_da;
};

} // namespace tovrel::sim
