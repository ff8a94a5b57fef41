#include "shell/run_opening.h"

#include "shell/config_sup.h"
#include "shell/kept_message.h"
#include "shell/sql_connect.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace tovrel {

RunOpenError::RunOpenError(Step step, const QString& text)
    : std::runtime_error(text.toStdString()), m_step(step) {}

Settings openSettings(const QString& workFolder) {
    SettingsResult loaded = loadSettings(workFolder, QProcessEnvironment::systemEnvironment());
    if (!loaded.settings) throw RunOpenError(RunOpenError::Step::Settings, loaded.error);
    return *loaded.settings;
}

void openConnections(const Settings& settings, const WorkFolder& work, RunState& state,
                     db::Connections& connections, Dialogs& dialogs, NewDatabaseFiles newFiles) {
    putSettings(settings, state);
    ConnectSettings connect = connectSettings(settings);
    if (newFiles == NewDatabaseFiles::Made && settings.backend == DatabaseBackend::Sqlite) {
        for (const QString& file : {connect.qcSqlite, connect.siloSqlite})
            QDir().mkpath(QFileInfo(file).absolutePath());
        connect.createSqliteFiles = true;
    }
    sql_연결(state, connections, connect, dialogs,
             [&work](const QString& name) { return !work.find(name).isEmpty(); });
}

void reopenConnections(const Settings& settings, const WorkFolder& work, RunState& state,
                       db::Connections& connections, Dialogs& dialogs) {
    connections.dropAll();
    openConnections(settings, work, state, connections, dialogs);
}

std::function<QString()> reconnectQuietly(const Settings& settings, const WorkFolder& work, RunState& state,
                                          db::Connections& connections) {
    return [&settings, &work, &state, &connections] {
        KeptMessage failure;
        openConnections(settings, work, state, connections, failure);
        return state.connck == 0 ? QString() : failure.kept;
    };
}

OpenRun::OpenRun(const QString& workFolder, Settings runSettings, const QDate& startDay)
    : work(workFolder), settings(std::move(runSettings)) {
    state.setStartDay(startDay);
    putSettings(settings, state);
}

OpenRun::~OpenRun() {
    connections.dropAll();
}

void OpenRun::readConfigSup(Dialogs& dialogs) {
    Com_Ini(state, work, dialogs);
}

bool OpenRun::connect(Dialogs& dialogs) {
    openConnections(settings, work, state, connections, dialogs);
    return state.connck == 0;
}

void OpenRun::requireConnections(Dialogs& dialogs, NewDatabaseFiles newFiles) {
    openConnections(settings, work, state, connections, dialogs, newFiles);
    if (state.connck == 0) return;
    connections.dropAll();
    throw RunOpenError(RunOpenError::Step::Connections,
                       QStringLiteral("the QC and silo databases cannot be reached (see the message above)"));
}

std::function<void()> OpenRun::reopener(Dialogs& dialogs) {
    return [this, &dialogs] { reopenConnections(settings, work, state, connections, dialogs); };
}

} // namespace tovrel
