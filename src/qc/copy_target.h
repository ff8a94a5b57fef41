#pragma once

#include "platform/db/connections.h"

#include <QString>

namespace tovrel::qc {

// Whether the written-data copy `copyTable` on the silo connection is the QC connection's
// own batch table ds1000000: the same SQLite file, or the same table of the same server
// (a plant whose silo settings name the QC server, where the copy's path is the QC
// database's table). The save must not run then: the copy's delete of a truck would remove
// the truck's weighed batch records. False when the connections cannot tell.
bool writtenCopyIsBatchTable(const db::Connection& qc, const db::Connection& silo, const QString& copyTable);

} // namespace tovrel::qc
