#pragma once

#include "panel/day_row.h"
#include "panel/day_row_columns.h"
#include "platform/localtable/field.h"
#include "platform/localtable/table_data.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace tovrel::panel {

// Where a column of the common kinds finds its value in a day row: a member or quantity
// of the row, a joined set quantity, or the row kind. The table is then filled from the
// typed value, without a QVariant for every cell.
struct DayRowCell {
    enum class Of { Member, SetAmount, Kind } of = Of::Member;
    DayRowMember member; // the material of a set quantity
};

// One column of a report table: its field and what it takes from a day row. By default a
// column takes the day row's value of the same name (see dayRowValue) and knows where it
// lies (`cell`); a table that fills a column its own way gives the function alone.
struct ReportColumn {
    localtable::Field field;
    std::function<QVariant(const DayRow&)> value;
    std::optional<DayRowCell> cell = {};
};

// The value of a day row's column by its name, without regard to case: "date", "bno",
// "g1" (the quantity), "sg1" (the joined set quantity), "cust_name" … An unknown name is a
// programming error and throws std::logic_error.
QVariant dayRowValue(const DayRow& row, QStringView column);

// Report columns of the common kinds, each taking the day row's value of its name.
ReportColumn textColumn(const QString& name, int width);
ReportColumn numberColumn(const QString& name, int width, int decimals);
ReportColumn dateColumn(const QString& name);
// A quantity column (kg; errors in percent on error rows).
ReportColumn amountColumn(const QString& name);

// A column of the batch-row layout by its name (spelt as the table lists it), its field
// sized for what the column holds: texts as wide as the server's, the date, quantities with
// two decimals, moistures and shares with two, counters and kinds whole.
ReportColumn batchRowColumn(const QString& name);
std::vector<ReportColumn> batchRowColumns(const QStringList& names);

// The rows as a local table of these columns, in order.
localtable::TableData reportTableData(std::span<const ReportColumn> columns, std::span<const DayRow> rows);

// The same table filled one row at a time, for rows that are made as they go and need not
// all be held. `columns` must outlive the builder.
class ReportTableBuilder {
public:
    ReportTableBuilder(std::span<const ReportColumn> columns, int expectedRows);
    void add(const DayRow& row);
    localtable::TableData take();

private:
    using CellValue = std::variant<OptionalNumber, QString, QDate>;

    std::span<const ReportColumn> m_columns;
    localtable::TableData m_data;
    QByteArray m_record; // the last record added
    std::vector<bool> m_typed;
    std::vector<CellValue> m_previousTyped;
    std::vector<QVariant> m_previous;
    bool m_first = true;
};

} // namespace tovrel::panel
