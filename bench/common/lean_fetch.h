#pragma once

#include "platform/db/row_reader.h"
#include "qc/batch_row.h"

#include <variant>

namespace tovrel::bench {

// Fills a row struct from the current row of a RowReader, column by column in the struct's
// order, each value converted once into its member's type: the lean path the QC queries
// can take instead of a QVariant per value.
template <class Row> void readInto(const db::RowReader& reader, Row& row) {
    const auto columns = qc::BatchRow::columns();
    const int count = std::min(reader.columnCount(), static_cast<int>(columns.size()));
    for (int c = 0; c < count; ++c) {
        std::visit(
            [&](auto member) {
                using Value = std::remove_cvref_t<decltype(row.*member)>;
                if constexpr (std::is_same_v<Value, std::optional<double>>)
                    row.*member = reader.number(c);
                else if constexpr (std::is_same_v<Value, QDate>)
                    row.*member = reader.date(c);
                else
                    row.*member = reader.text(c);
            },
            columns[static_cast<std::size_t>(c)].member);
    }
}

} // namespace tovrel::bench
