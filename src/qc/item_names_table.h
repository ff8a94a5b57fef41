#pragma once

#include "platform/db/connections.h"
#include "qc/item_names.h"

#include <optional>

namespace tovrel::qc {

// The item-names table headers on the QC connection. It is meant to hold one row: reads
// take the first, the update changes every row.

struct ItemNamesRead {
    ItemNames names; // the first row; every name empty and every density 0 without one
    std::optional<db::DbError> error;
    bool ok() const { return !error; }
};

// "select * from headers". The query is finished when this returns, so a caller may drop
// the connections after a failure.
ItemNamesRead readItemNames(const db::Connection& qc);

// Sets the 17 names (blanks trimmed) and the densities s1m, s2m and g1m on every row of
// headers, all values as parameters; a table without a row (a new plant) gets one. The
// error of a failed statement, nothing on success.
[[nodiscard]] std::optional<db::DbError> saveItemNames(const db::Connection& qc, const ItemNames& names);

} // namespace tovrel::qc
