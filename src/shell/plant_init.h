#pragma once

#include "platform/db/connections.h"

#include <QStringList>

namespace tovrel {

struct RunState;

// Gives the run's corporation and plant the basic-data rows the application needs and
// never inserts itself, for both units: one rand row (common tolerances and increments),
// one etc row (print as received) and, when the unit has no pp row, two: "0000", which
// carries the settings (mix number 1, water as designed), and "2400", which closes its band
// so that every batch of the day lies in it; and the item-names table its one row (the
// grid's captions, common densities) when it has none. Only what is missing is added, in one
// transaction; rows that exist are left as they are. Returns the tables that got rows
// ("rand1", "pp2", "headers", ...). Throws DbException when a statement fails (nothing is added then).
QStringList initialisePlant(const db::Connection& connection, const RunState& state);

} // namespace tovrel
