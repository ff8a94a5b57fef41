#pragma once

#include "platform/localtable/table_data.h"

#include <QString>
#include <span>
#include <vector>

namespace tovrel::localtable {

// One level of an order: a field, ascending or descending.
struct OrderKey {
    QString field;
    bool descending = false;
};

// The rows of `data` (deleted ones too) in the order of the keys, rows with equal keys in
// their file order. Numbers compare by value (blank first), text by its code page 949
// bytes as stored, dates and logicals by their stored text. The file is not touched.
std::vector<int> orderRows(const TableData& data, std::span<const OrderKey> keys);

} // namespace tovrel::localtable
