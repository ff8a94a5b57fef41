/*
 * Opens a run's two database connections, QC first and then silo, from the run-wide server values
 * and the connect settings. The values of one server are gathered in a Target, from which specFor
 * builds the request and showFailure the error text. RunState takes the outcome: the handles, and
 * connck as the sign that both connections opened.
 */
#include "shell/sql_connect.h"

#include "platform/db/connection_string.h"
#include "shell/connection_failure.h"

namespace tovrel {
namespace {

// Holds references only, so the RunState and ConnectSettings it is built from must outlive it.
struct Target {
    const QString& server;
    const QString& database;
    const QString& user;
    const QString& password;
    const QString& driver;
    const QString& sqlite;
};

// The back end is tested first, so byDataSource has no effect on SQLite. A data-source request
// takes neither server nor driver from the target.
db::ConnectionRequest specFor(const Target& target, const ConnectSettings& settings, bool byDataSource) {
    db::ConnectionRequest request;
    if (settings.backend == DatabaseBackend::Sqlite)
        request = db::ConnectionRequest::sqliteFile(target.sqlite, settings.createSqliteFiles);
    else if (byDataSource)
        request = db::ConnectionRequest::dataSource(target.database, target.user, target.password);
    else
        request = db::ConnectionRequest::odbc(db::serverConnectionString(
            {target.driver, target.server, target.database, target.user, target.password}));
    request.loginTimeoutSeconds = settings.loginTimeoutSeconds;
    return request;
}

// The embedded back end's "server" is its file.
void showFailure(Dialogs& dialogs, PlantDatabase which, const db::DbError& error, const Target& target,
                 const QString& title) {
    const QString& place = target.server.isEmpty() ? target.sqlite : target.server;
    dialogs.message(connectionFailureText(which, place, target.server, target.database, error), title);
}

} // namespace

// The login timeout and createSqliteFiles keep their defaults here; a caller that is to create
// embedded files must set the flag on the result.
ConnectSettings connectSettings(const Settings& settings) {
    ConnectSettings out;
    out.backend = settings.backend;
    out.qcDriver = settings.qc.driver;
    out.siloDriver = settings.silo.driver;
    out.qcSqlite = settings.absolutePath(settings.qc.sqlite);
    out.siloSqlite = settings.absolutePath(settings.silo.sqlite);
    return out;
}

void sql_연결(RunState& state, db::Connections& connections, const ConnectSettings& settings,
              Dialogs& dialogs, const std::function<bool(const QString&)>& markerExists) {
    // Set before the first attempt, so that both early returns leave it at 1.
    state.connck = 1;
    const bool byDataSource = settings.backend == DatabaseBackend::Odbc && markerExists(odbcMarkerFile);

    const Target qc{state.panbpip,  state.panbpdb,     state.panbpid,
                    state.panbppwd, settings.qcDriver, settings.qcSqlite};
    state.nhnd = connections.open(specFor(qc, settings, byDataSource));
    if (state.nhnd < 0) {
        showFailure(dialogs, PlantDatabase::Qc, connections.lastError(), qc,
                    QStringLiteral("서버연결실패(1) 작업중지"));
        return;
    }

    const Target silo{state.panbpip2,  state.panbpdb2,      state.panbpid2,
                      state.panbppwd2, settings.siloDriver, settings.siloSqlite};
    state.nhnd2 = connections.open(specFor(silo, settings, byDataSource));
    // The QC handle stays in nhnd after this failure, while nhnd1 keeps its earlier value.
    if (state.nhnd2 < 0) {
        showFailure(dialogs, PlantDatabase::Silo, connections.lastError(), silo,
                    QStringLiteral("서버연결실패(2) 작업중지"));
        return;
    }

    state.nhnd1 = state.nhnd;
    state.connck = 0;
}

} // namespace tovrel
