#pragma once

#include "platform/db/connections.h"
#include "shell/settings.h"

#include <array>

namespace tovrel::panel {

// How the import reaches the two units' panel servers: the address of each (server_name1,
// server_name2: [panel1] and [panel2] server) with the QC connection's database, user and
// password, unless the plant gives a panel server its own. On the embedded back end each
// panel server is a SQLite file of the working folder.
struct PanelServers {
    DatabaseBackend backend = DatabaseBackend::Sqlite;
    std::array<ServerSettings, 2> units; // sqlite paths absolute
    int loginTimeoutSeconds = 3;
};
PanelServers panelServers(const Settings& settings);

// Opens a new connection to unit 1's or unit 2's panel server: its handle, or -1 with
// connections.lastError() telling why. Always by connection string: a data source would
// name one server for both units.
int openPanelServer(db::Connections& connections, const PanelServers& servers, int unit);

} // namespace tovrel::panel
