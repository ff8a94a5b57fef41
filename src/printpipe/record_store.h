#pragma once

#include "platform/db/connections.h"
#include "platform/db/db_error.h"
#include "printpipe/print_record.h"

#include <optional>

namespace tovrel::printpipe {

// The two tables the pipeline's records go to.
inline const QString kDesignRecordTable = QStringLiteral("ds1000000");
inline const QString kActualRecordTable = QStringLiteral("da1000000");

// One print record into `table` (one of the two above): every column quoted, every value
// a parameter. Returns the failure, or nothing when the row was stored.
[[nodiscard]] std::optional<db::DbError> insertRecord(const db::Connection& connection, const QString& table,
                                                      const RecordValues& record);

} // namespace tovrel::printpipe
