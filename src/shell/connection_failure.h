#pragma once

#include "platform/db/db_error.h"

#include <QString>

namespace tovrel {

// Which of the two databases a connection failure is about.
enum class PlantDatabase { Qc, Silo };

// The text of a connection that could not be opened or is not open: a sentence that says
// which database and where first (`place`: the server, or the file of the embedded back
// end), then the seven-line error text, the server setting and the database (never the
// password).
QString connectionFailureText(PlantDatabase which, const QString& place, const QString& server,
                              const QString& database, const db::DbError& error);

} // namespace tovrel
