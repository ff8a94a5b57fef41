#pragma once

#include "platform/db/statement.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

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
db::StatementResult insertPlantRow(const db::Connection& connection, const RunState& state, const QString& table,
                                   const QStringList& columns, const QVariantList& values);

// The number of the plant's rows in `table`; throws DbException when it cannot be read.
int countPlantRows(const db::Connection& connection, const RunState& state, const QString& table);

} // namespace tovrel
