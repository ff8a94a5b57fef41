#pragma once

#include "platform/localtable/record_order.h"
#include "platform/localtable/table.h"

#include <QString>
#include <vector>

namespace tovrel::localtable {

enum class Aggregate { Sum, Count, Min, Max, First };

// A small query over one table, with the result as a new table in memory (save it with
// writeTable). Deleted records never take part.
//
//   TableData totals = LocalQuery()
//       .where([](const RecordRef& r) { return r.number(u"bp") == 1; })
//       .groupBy({"sno"})
//       .total(Aggregate::Sum, "m3")
//       .total(Aggregate::Count, {}, "loads")
//       .orderBy({{"sno"}})
//       .run(batches);
//
// Result fields: the selected fields (when none are selected, the group fields of a
// grouped query, else every field), then the totals in the order they were asked for.
// A query with totals gives one record per group (one over all records when not grouped,
// even when no record matches); a selected field there holds the group's first record's
// value. Sums, minimums and maximums pass over blank numbers (all blank gives blank);
// Count without a field counts records, with one its non-blank values.
class LocalQuery {
public:
    LocalQuery& select(std::vector<QString> fields);
    // The result field is named `as`, or like the source field when `as` is empty.
    LocalQuery& total(Aggregate aggregate, const QString& field, const QString& as = {});
    LocalQuery& where(RecordPredicate condition);
    LocalQuery& groupBy(std::vector<QString> fields);
    // Orders the result by its own fields; without it groups come in the order met.
    LocalQuery& orderBy(std::vector<OrderKey> keys);

    TableData run(const TableData& source) const;
    // Over the table's visible records (its filter applies), in the table's order.
    TableData run(const Table& source) const;

private:
    struct Total {
        Aggregate aggregate;
        QString field;
        QString as;
    };
    TableData runOver(const TableData& source, const std::vector<int>& rows) const;
    Layout resultLayout(const Layout& source, const std::vector<QString>& plain) const;
    std::vector<QString> plainFields(const Layout& source) const;
    bool isGrouped() const { return !m_groupBy.empty() || !m_totals.empty(); }

    std::vector<QString> m_fields;
    std::vector<Total> m_totals;
    RecordPredicate m_where;
    std::vector<QString> m_groupBy;
    std::vector<OrderKey> m_orderBy;
};

} // namespace tovrel::localtable
