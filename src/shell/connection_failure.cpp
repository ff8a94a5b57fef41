/*
 * Builds the message for a failed database connection; the three names go in through one arg call,
 * so a "%1" inside a name is not replaced again.
 */
#include "shell/connection_failure.h"

namespace tovrel {

QString connectionFailureText(PlantDatabase which, const QString& place, const QString& server,
                              const QString& database, const db::DbError& error) {
    const QString name = which == PlantDatabase::Qc ? QStringLiteral("QC") : QStringLiteral("사일로");
    return QStringLiteral("%1 데이터베이스에 연결할 수 없습니다: 서버 %2, 데이터베이스 %3\r\r")
               .arg(name, place, database) +
           error.sevenLineText() + server + u'\r' + database;
}

} // namespace tovrel
