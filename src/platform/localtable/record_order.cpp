/*
 * Sorts row numbers rather than records: the keys are first resolved to field positions, with
 * numeric cells parsed ahead, and a stable sort then compares rows key by key. The data itself is
 * only read.
 */
#include "platform/localtable/record_order.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

namespace tovrel::localtable {
namespace {

struct ResolvedKey {
    int field;
    int width;
    bool descending;
    bool numeric;
    std::vector<double> numbers; // per row, for numeric keys
};

} // namespace

std::vector<int> orderRows(const TableData& data, std::span<const OrderKey> keys) {
    const int rows = data.rowCount();
    std::vector<ResolvedKey> resolved;
    for (const OrderKey& key : keys) {
        const int field = data.fieldIndex(key.field);
        const Field& definition = data.layout().field(field);
        ResolvedKey entry{field,
                          definition.width,
                          key.descending,
                          definition.type == FieldType::Number || definition.type == FieldType::Float,
                          {}};
        // Numbers are parsed once per row here instead of at every comparison. A blank becomes
        // minus infinity, so it comes first in ascending order and last in descending order.
        if (entry.numeric) {
            entry.numbers.reserve(static_cast<size_t>(rows));
            for (int row = 0; row < rows; ++row)
                entry.numbers.push_back(
                    data.number(row, field).value_or(-std::numeric_limits<double>::infinity()));
        }
        resolved.push_back(std::move(entry));
    }

    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const ResolvedKey& key : resolved) {
            int comparison = 0;
            if (key.numeric) {
                const double x = key.numbers[static_cast<size_t>(a)];
                const double y = key.numbers[static_cast<size_t>(b)];
                comparison = x < y ? -1 : (y < x ? 1 : 0);
            } else {
                comparison = std::memcmp(data.cell(a, key.field), data.cell(b, key.field),
                                         static_cast<size_t>(key.width));
            }
            // The first key that differs decides. Descending turns the test round instead of
            // reversing the finished list, so rows with equal keys keep their file order in both
            // directions.
            if (comparison != 0) return key.descending ? comparison > 0 : comparison < 0;
        }
        return false;
    });
    return order;
}

} // namespace tovrel::localtable
