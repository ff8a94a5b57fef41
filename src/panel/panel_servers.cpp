/*
 * Resolves the settings into one connection description per panel unit, then opens a connection
 * from such a description. The fallbacks are applied once, in panelServers, so openPanelServer
 * needs only the result and a unit number.
 */
#include "panel/panel_servers.h"

#include "platform/db/connection_string.h"

namespace tovrel::panel {

PanelServers panelServers(const Settings& settings) {
    PanelServers servers;
    servers.backend = settings.backend;
    const ServerSettings* given[] = {&settings.panel1, &settings.panel2};
    for (std::size_t u = 0; u < 2; ++u) {
        ServerSettings unit = *given[u];
        // Only an empty value is replaced: a unit with its own user can still share the QC
        // database name. The driver and server get no fallback.
        const auto orQc = [](QString& value, const QString& qc) {
            if (value.isEmpty()) value = qc;
        };
        orQc(unit.database, settings.qc.database);
        orQc(unit.user, settings.qc.user);
        orQc(unit.password, settings.qc.password);
        unit.sqlite = settings.absolutePath(unit.sqlite);
        servers.units[u] = unit;
    }
    return servers;
}

int openPanelServer(db::Connections& connections, const PanelServers& servers, int unit) {
    // unit must be 1 or 2, as the index is not checked: unit 2 reads units[1].
    const ServerSettings& s = servers.units[static_cast<std::size_t>(unit - 1)];
    db::ConnectionRequest request = servers.backend == DatabaseBackend::Sqlite
                                        ? db::ConnectionRequest::sqliteFile(s.sqlite)
                                        : db::ConnectionRequest::odbc(db::serverConnectionString(
                                              {s.driver, s.server, s.database, s.user, s.password}));
    request.loginTimeoutSeconds = servers.loginTimeoutSeconds;
    return connections.open(request);
}

} // namespace tovrel::panel
