#pragma once

#include "platform/db/row_reader.h"
#include "platform/db/text_pool.h"
#include "qc/batch_row.h"

#include <variant>

namespace tovrel::qc {

// Fills the query's columns of `row` (a BatchRow or a row made from one) from the current row
// of `reader`, by position in BatchRow's column order, each value converted once into its
// member's type. Columns the result does not have are left as they are. With a pool, the
// texts are shared with the equal texts of the rows read before.
template <class Row>
void readBatchColumns(const db::RowReader& reader, Row& row, db::TextPool* pool = nullptr) {
    const auto columns = BatchRow::columns();
    const int count = std::min(reader.columnCount(), static_cast<int>(columns.size()));
    for (int c = 0; c < count; ++c) {
        std::visit(
            [&](auto member) {
                using Value = std::remove_cvref_t<decltype(row.*member)>;
                if constexpr (std::is_same_v<Value, OptionalNumber>)
                    row.*member = reader.number(c);
                else if constexpr (std::is_same_v<Value, QDate>)
                    row.*member = reader.date(c);
                else
                    row.*member = pool ? reader.text(c, *pool) : reader.text(c);
            },
            columns[static_cast<std::size_t>(c)].member);
    }
}

} // namespace tovrel::qc
