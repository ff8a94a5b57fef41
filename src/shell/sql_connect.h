#pragma once

#include "platform/core/dialogs.h"
#include "platform/db/connections.h"
#include "shell/run_state.h"
#include "shell/settings.h"

#include <QString>
#include <functional>

namespace tovrel {

// What the connect routine takes from the settings beyond the run-wide server values.
struct ConnectSettings {
    DatabaseBackend backend = DatabaseBackend::Sqlite;
    QString qcDriver = QStringLiteral("SQL Server");
    QString siloDriver = QStringLiteral("SQL Server");
    QString qcSqlite; // absolute paths of the embedded files
    QString siloSqlite;
    int loginTimeoutSeconds = 3;
    bool createSqliteFiles = false; // only "db init" makes new embedded files
};
ConnectSettings connectSettings(const Settings& settings);

// The marker file that makes both connections go through data sources.
inline const QString odbcMarkerFile = QStringLiteral("odbc.txt");

// Opens the QC connection (nhnd) and then the silo connection (nhnd2) from the server
// values of the run (panbpip, panbpdb, panbpid, panbppwd and the ...2 values): by
// data-source name when `markerExists(odbcMarkerFile)` (the working folder, then the
// search path), else by connection string; on the SQLite back end by the embedded files.
// A failure shows the seven-line error text with the server and database and stops;
// connck is 0 only when both opened, and then nhnd1 = nhnd. Earlier connections stay open.
void sql_연결(RunState& state, db::Connections& connections, const ConnectSettings& settings,
              Dialogs& dialogs, const std::function<bool(const QString&)>& markerExists);

} // namespace tovrel
