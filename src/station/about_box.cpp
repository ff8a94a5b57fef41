/*
 * Builds the program information text, one line each for version, folder, QC database and silo
 * database. serverText shows a SQLite database as a file path and any other as server, database
 * and driver.
 */
#include "station/about_box.h"

#include "shell/run_state.h"
#include "shell/settings.h"

#include <QDir>
#include <QStringList>

namespace tovrel {
namespace {

QString serverText(const Settings& settings, const ServerSettings& server) {
    if (settings.backend == DatabaseBackend::Sqlite)
        return QDir::toNativeSeparators(settings.absolutePath(server.sqlite)) + QStringLiteral(" (SQLite)");
    return QStringLiteral("%1 / %2 (%3)").arg(server.server, server.database, server.driver);
}

} // namespace

QString aboutText(const QString& station, const QString& workFolder, const Settings& settings,
                  const RunState& state) {
    // Only the QC line carries a connection state: connck 0 reads as connected, any other value as
    // failed.
    const QString connected = state.connck == 0 ? QStringLiteral("연결됨") : QStringLiteral("연결 실패");
    return QStringList{
        QStringLiteral("tovrel %1 · %2").arg(QStringLiteral(TOVREL_VERSION), station),
        QStringLiteral("작업폴더: %1").arg(QDir::toNativeSeparators(workFolder)),
        QStringLiteral("QC 데이터베이스: %1 · %2").arg(serverText(settings, settings.qc), connected),
        QStringLiteral("사일로 데이터베이스: %1").arg(serverText(settings, settings.silo)),
    }
        .join(u'\r');
}

} // namespace tovrel
