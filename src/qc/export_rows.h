#pragma once

#include "platform/localtable/field.h"

#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <span>
#include <vector>

class QSqlQuery;

namespace tovrel::qc {

// Rows the exports read, by column: the truck rows of the work table, the item-names row,
// a local table. Column names are matched without regard to case.
class ExportRows {
public:
    virtual ~ExportRows() = default;
    virtual const QStringList& columns() const = 0;
    virtual qsizetype size() const = 0;
    virtual QVariant value(qsizetype row, int column) const = 0;

    // -1 when there is no such column.
    int columnIndex(const QString& name) const;
    // The decimals a number column holds, or -1 when the rows do not say (kept as they are).
    virtual int decimals(int column) const {
        Q_UNUSED(column);
        return -1;
    }
};

// Rows held as values.
class ExportTable final : public ExportRows {
public:
    explicit ExportTable(QStringList columns, std::vector<QVariantList> rows = {});
    // Every row of an executed query, with its column names.
    static ExportTable fromQuery(QSqlQuery& query);

    const QStringList& columns() const override { return m_columns; }
    qsizetype size() const override { return static_cast<qsizetype>(m_rows.size()); }
    QVariant value(qsizetype row, int column) const override;
    void append(QVariantList row) { m_rows.push_back(std::move(row)); }

private:
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
};

// A view of row structs that name their columns (static columnNames() and columns() with
// their fields) and give a value per column index (value(int)), such as the truck rows;
// nothing is copied.
template <class Row> class ExportRowsOf final : public ExportRows {
public:
    explicit ExportRowsOf(std::span<const Row> rows) : m_rows(rows) {}
    const QStringList& columns() const override { return Row::columnNames(); }
    qsizetype size() const override { return static_cast<qsizetype>(m_rows.size()); }
    QVariant value(qsizetype row, int column) const override {
        return m_rows[static_cast<std::size_t>(row)].value(column);
    }
    int decimals(int column) const override {
        const auto& field = Row::columns()[static_cast<std::size_t>(column)].field;
        return field.type == localtable::FieldType::Number ? field.decimals : -1;
    }

private:
    std::span<const Row> m_rows;
};

} // namespace tovrel::qc
