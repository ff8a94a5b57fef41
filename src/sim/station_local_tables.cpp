/*
 * Turns the basic data of a QC database into a station's local tables and mix files: one read
 * fills a LocalWorkTableContents, and everything is written from that copy after the connection is
 * gone.
 */
#include "sim/station_local_tables.h"

#include "shell/local_work_tables.h"
#include "shell/run_state.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>

#include <stdexcept>

namespace tovrel::sim {

namespace {

LocalWorkTableContents readBasicData(const QString& qcFile) {
    const QString name = QStringLiteral("sim-station-local-tables");
    LocalWorkTableContents contents;
    {
        // The block destroys the connection object before removeDatabase, which otherwise warns
        // that the connection is still in use. The failure path gets the same effect by assigning
        // an empty object first.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(qcFile);
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!database.open()) {
            const QString why = database.lastError().text();
            database = {};
            QSqlDatabase::removeDatabase(name);
            throw std::runtime_error(QStringLiteral("cannot read %1: %2").arg(qcFile, why).toStdString());
        }
        contents = readLocalWorkTableContents({database, db::Dialect::Sqlite, 1}, RunState());
    }
    QSqlDatabase::removeDatabase(name);
    return contents;
}

} // namespace

void writeStationLocalTables(const QString& workdir, const QString& qcFile) {
    const LocalWorkTableContents contents = readBasicData(qcFile);
    const QDir dir(workdir);
    createLocalWorkTables(dir.filePath(QStringLiteral("data")), contents);
    for (const char* folder : {"mdbf", "mdbf1", "drives/c/zkqc/mdbf"})
        writeMixFiles(dir.filePath(QString::fromLatin1(folder)), contents.designs);
}

} // namespace tovrel::sim
