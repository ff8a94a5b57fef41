#pragma once

#include "platform/db/row_reader.h"
#include "platform/db/statement.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <source_location>

namespace tovrel {

struct RunState;

// Pieces of the statements on the basic-data tables (mdesign, pp, rand, etc). Every one of
// them is restricted to the run's corporation and plant, passed as parameters; every name
// is quoted.

// `"법인코드" = ? AND "공장코드" = ?`, to be bound with plantKey().
QString plantCondition(db::Dialect dialect);
QVariantList plantKey(const RunState& state);

// The names quoted and joined by ", ".
QString columnList(db::Dialect dialect, const QStringList& names);
// `"a" = ?, "b" = ?` for an update.
QString assignmentList(db::Dialect dialect, const QStringList& names);
// "?, ?, ?" for `count` values.
QString placeholders(qsizetype count);

// Inserts one row of the run's corporation and plant: the two key columns, then `columns`
// with `values`.
db::StatementResult insertPlantRow(const db::Connection& connection, const RunState& state,
                                   const QString& table, const QStringList& columns,
                                   const QVariantList& values);

// A select on the basic-data tables, prepared once and run again for every read, so that a
// caller reading the same settings over and over (the print pipeline, for every batch line)
// does not have the statement parsed each time, its values read by position without a
// QVariant each. It is prepared at its first run, and again after a run that failed: a
// connection the server dropped and opened again is not left with a dead statement. The
// query goes before its connection is closed or opened anew.
class PlantQuery {
public:
    PlantQuery(db::Connection connection, QString sql);
    ~PlantQuery();
    PlantQuery(PlantQuery&&) noexcept;
    PlantQuery& operator=(PlantQuery&&) noexcept;

    // Runs the select with `parameters` and hands its rows, in order, to `row` for as long
    // as it returns true. The result is let go before this returns, so no read stays open
    // between two runs. Throws DbException (with the statement) when the select fails.
    void read(const QVariantList& parameters, const std::function<bool(const db::RowReader&)>& row,
              std::source_location where = std::source_location::current());

private:
    db::Connection m_connection;
    QString m_sql;
    std::unique_ptr<db::RowReader> m_reader;
};

// The number of the plant's rows in `table`; throws DbException when it cannot be read.
int countPlantRows(const db::Connection& connection, const RunState& state, const QString& table);

} // namespace tovrel
