#pragma once

#include "platform/localtable/field.h"
#include "qc/batch_row.h"

#include <cstdint>
#include <vector>

namespace tovrel::qc {

// Where a truck row's real surface moisture comes from. Only a reading, the meter's or one
// the user typed over the cell, is written back and exported as a reading; the others are
// marked wherever they are shown.
enum class MoistureOrigin : std::uint8_t {
    Reading,    // the moisture meter's value, or typed in by the user
    Panel,      // no meter value: the panel's set moisture sms1 stands in for it
    Neighbours, // no stored value: the highest of the same vehicle's rows around it
};

// One row of the QC work table saveBps: a completed truck load of the day query, or one row
// of the written-data copy. It carries the query's columns (the load's last batch, or its
// sums), the trimmed batch and vehicle numbers in front and the derived values behind.
// In a truck row `ssms1` is the real surface moisture in percent.
struct TruckRow : BatchRow {
    QString bn;                                              // batch number, blanks trimmed
    QString cn;                                              // vehicle number, blanks trimmed
    OptionalNumber s_gol1 = 0.0, s_gol2 = 0.0, s_gol3 = 0.0; // dry sand, kg
    OptionalNumber s_w1 = 0.0, s_w2 = 0.0;                   // actual water, kg
    OptionalNumber s_wc1 = 0.0, s_wc2 = 0.0, s_wc3 = 0.0;    // actual W/C, percent
    OptionalNumber s_sa1 = 0.0;                              // actual S/A, percent
    MoistureOrigin moistureOrigin = MoistureOrigin::Reading; // of ssms1; not a column of the table

    TruckRow() = default;
    // The query's columns of `query` with `bn` and `cn` taken from it, derived values 0.
    explicit TruckRow(const BatchRow& query);
    explicit TruckRow(BatchRow&& query);

    // bn, cn, the query's columns, the derived columns: the column order of the work table
    // and of the CSV header. The batch work table saveBps_E has the same fields.
    static std::span<const RowColumn<TruckRow>> columns();
    static const QStringList& columnNames();
    static int columnIndex(const QString& name);
    static std::vector<localtable::Field> fields();

    QVariant value(int column) const;
    QVariant value(const QString& name) const;
    // False when the column is unknown or the value does not convert; the row is unchanged then.
    bool setValue(int column, const QVariant& value);
    bool setValue(const QString& name, const QVariant& value);
};

} // namespace tovrel::qc
