/*
 * Runs a query in one pass over row numbers: both run overloads collect candidate rows, and
 * runOver filters them, groups them, builds one result record per group and finally sorts the
 * result. The builder methods only store names and conditions, so unknown fields come to light
 * when the query runs. An ungrouped query takes the same path, with each row as a group of its
 * own. Groups hold row numbers into the source, which must therefore stay unchanged during the
 * run.
 */
#include "platform/localtable/local_query.h"

#include <QHash>
#include <algorithm>
#include <cstring>

namespace tovrel::localtable {
namespace {

// A sum needs room beyond its source field for the larger values it reaches.
constexpr int kSumExtraWidth = 5;
constexpr int kNumberMaxWidth = 20;
constexpr int kCountWidth = 10;

bool isNumeric(const Field& field) {
    return field.type == FieldType::Number || field.type == FieldType::Float;
}

// A numeric cell is blank when it yields no number, so a stored 0 is not blank.
bool isBlank(const TableData& data, int row, int field) {
    return isNumeric(data.layout().field(field)) ? !data.number(row, field) : data.text(row, field).isEmpty();
}

// The row holding the smallest (or largest) non-blank value; -1 when all are blank.
int extremeRow(const TableData& data, const std::vector<int>& rows, int field, bool largest) {
    const Field& definition = data.layout().field(field);
    int best = -1;
    for (const int row : rows) {
        // Only blank numbers are passed over; blank cells of other types take part in the byte
        // comparison below.
        if (isNumeric(definition) && isBlank(data, row, field)) continue;
        if (best < 0) {
            best = row;
            continue;
        }
        const int comparison = isNumeric(definition)
                                   ? (*data.number(row, field) < *data.number(best, field)
                                          ? -1
                                          : (*data.number(best, field) < *data.number(row, field) ? 1 : 0))
                                   : std::memcmp(data.cell(row, field), data.cell(best, field),
                                                 static_cast<size_t>(definition.width));
        // The comparison is strict, so among equal values the row met first stays.
        if (largest ? comparison > 0 : comparison < 0) best = row;
    }
    return best;
}

QVariant aggregateOf(Aggregate aggregate, const TableData& data, const std::vector<int>& rows, int field) {
    switch (aggregate) {
    case Aggregate::Count:
        // A negative field means that no field was named, which makes this a count of records.
        if (field < 0) return static_cast<int>(rows.size());
        return static_cast<int>(
            std::count_if(rows.begin(), rows.end(), [&](int row) { return !isBlank(data, row, field); }));
    case Aggregate::Sum: {
        double sum = 0;
        bool any = false;
        for (const int row : rows)
            if (const std::optional<double> value = data.number(row, field)) {
                sum += *value;
                any = true;
            }
        // Tells "nothing to add" from a real total of 0: values 5 and -5 give 0, a group of blanks
        // gives a null value.
        return any ? QVariant(sum) : QVariant();
    }
    case Aggregate::Min:
    case Aggregate::Max: {
        const int row = extremeRow(data, rows, field, aggregate == Aggregate::Max);
        return row < 0 ? QVariant() : data.value(row, field);
    }
    case Aggregate::First:
        return rows.empty() ? QVariant() : data.value(rows.front(), field);
    }
    return {};
}

// Matching rows in groups of equal stored bytes of the key fields, in the order first met.
std::vector<std::vector<int>> groupRows(const TableData& data, const std::vector<int>& rows,
                                        const std::vector<int>& keyFields) {
    QHash<QByteArray, size_t> groupOf;
    std::vector<std::vector<int>> groups;
    for (const int row : rows) {
        QByteArray key;
        // Each field adds its full width, so the joined key needs no separator: with widths 2 and
        // 3, the first two bytes are the first field's in every key.
        for (const int field : keyFields)
            key.append(data.cell(row, field), data.layout().field(field).width);
        auto found = groupOf.find(key);
        if (found == groupOf.end()) {
            // The map keeps an index into `groups`, not a pointer, because the vector may move its
            // elements as it grows.
            found = groupOf.insert(key, groups.size());
            groups.emplace_back();
        }
        groups[*found].push_back(row);
    }
    return groups;
}

} // namespace

LocalQuery& LocalQuery::select(std::vector<QString> fields) {
    m_fields = std::move(fields);
    return *this;
}

LocalQuery& LocalQuery::total(Aggregate aggregate, const QString& field, const QString& as) {
    QString name = as.isEmpty() ? field : as;
    if (name.isEmpty()) name = QStringLiteral("count");
    m_totals.push_back({aggregate, field, name});
    return *this;
}

LocalQuery& LocalQuery::where(RecordPredicate condition) {
    m_where = std::move(condition);
    return *this;
}

LocalQuery& LocalQuery::groupBy(std::vector<QString> fields) {
    m_groupBy = std::move(fields);
    return *this;
}

LocalQuery& LocalQuery::orderBy(std::vector<OrderKey> keys) {
    m_orderBy = std::move(keys);
    return *this;
}

TableData LocalQuery::run(const TableData& source) const {
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(source.rowCount()));
    // Deleted rows are dropped here because runOver does not test for them.
    for (int row = 0; row < source.rowCount(); ++row)
        if (!source.isDeleted(row)) rows.push_back(row);
    return runOver(source, rows);
}

TableData LocalQuery::run(const Table& source) const {
    std::vector<int> rows;
    // visibleRecords gives record numbers from 1, while the data is addressed by rows from 0.
    for (const int recno : source.visibleRecords())
        rows.push_back(recno - 1);
    return runOver(source.data(), rows);
}

std::vector<QString> LocalQuery::plainFields(const Layout& source) const {
    // The order of these tests decides the result's columns: an explicit selection wins, then the
    // group fields. A query with totals alone gets no plain fields, as m_groupBy is then empty.
    if (!m_fields.empty()) return m_fields;
    if (isGrouped()) return m_groupBy;
    std::vector<QString> all;
    for (const Field& field : source.fields())
        all.push_back(field.name);
    return all;
}

Layout LocalQuery::resultLayout(const Layout& source, const std::vector<QString>& plain) const {
    std::vector<Field> fields;
    for (const QString& name : plain)
        fields.push_back(source.field(source.require(name)));
    for (const Total& total : m_totals) {
        // This definition stands for Count only; the other aggregates take over the source field's
        // type, width and decimals under the new name.
        Field field{total.as, FieldType::Number, kCountWidth, 0};
        if (total.aggregate != Aggregate::Count) {
            field = source.field(source.require(total.field));
            field.name = total.as;
        }
        if (total.aggregate == Aggregate::Sum) {
            field.type = FieldType::Number;
            // A source width of 8 gives 13; a width of 18 would give 23 and is held at 20. The
            // decimals stay those of the source.
            field.width = std::min(kNumberMaxWidth, field.width + kSumExtraWidth);
        }
        fields.push_back(field);
    }
    return Layout(std::move(fields));
}

TableData LocalQuery::runOver(const TableData& source, const std::vector<int>& candidates) const {
    const Layout& in = source.layout();
    std::vector<int> rows;
    for (const int row : candidates)
        if (!m_where || m_where(RecordRef(source, row))) rows.push_back(row);

    const std::vector<QString> plain = plainFields(in);
    std::vector<int> plainSource;
    for (const QString& name : plain)
        plainSource.push_back(in.require(name));
    // Building the layout also looks up the field of every total other than Count, so a sum
    // without a valid field name throws before any record is made.
    TableData result{resultLayout(in, plain)};

    std::vector<std::vector<int>> groups;
    if (!isGrouped()) {
        for (const int row : rows)
            groups.push_back({row});
    } else {
        std::vector<int> keyFields;
        for (const QString& name : m_groupBy)
            keyFields.push_back(in.require(name));
        groups = groupRows(source, rows, keyFields);
        // Totals over the whole table give their one record even when nothing matched.
        if (groups.empty() && m_groupBy.empty()) groups.emplace_back();
    }

    for (const std::vector<int>& group : groups) {
        // The fields are filled in the order resultLayout laid them out, plain ones first and then
        // the totals; the two must change together.
        const int row = result.appendBlank();
        int field = 0;
        for (const int sourceField : plainSource) {
            // The group is empty only for totals over no matching rows; its plain fields then stay
            // blank.
            if (!group.empty()) result.setValue(row, field, source.value(group.front(), sourceField));
            ++field;
        }
        for (const Total& total : m_totals) {
            const int totalField = total.field.isEmpty() ? -1 : in.require(total.field);
            result.setValue(row, field++, aggregateOf(total.aggregate, source, group, totalField));
        }
    }

    if (m_orderBy.empty()) return result;
    // The keys are looked up in the result, so a total can be ordered by its result name, and a
    // source field that is not in the result cannot be used.
    TableData ordered{result.layout()};
    ordered.reserve(result.rowCount());
    for (const int row : orderRows(result, m_orderBy))
        ordered.appendRecord(result.recordBytes(row));
    return ordered;
}

} // namespace tovrel::localtable
