// Fills the throwaway PostgreSQL server from the large plant's SQLite files, once: the QC
// schema with the batch records and the item names, the silo schema with the written-data
// copy. Rows go in by COPY; the server numbers identity_column anew.
//   bench_load_postgres --workdir DIR
#include "common/measure.h"
#include "common/plant_days.h"
#include "common/raw_pq.h"
#include "shell/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <exception>
#include <stdexcept>

using namespace tovrel;
using namespace tovrel::bench;

namespace {

// A column value in COPY's text format.
void appendCopyText(std::string& out, const char* value) {
    // Backslash, tab, newline and carriage return have a meaning of their own in COPY text, so
    // each goes out as a two-character escape; left bare, a tab inside a value would start a new
    // column and a newline a new row. The loop stops at the first zero byte, and an empty value
    // adds nothing.
    for (const char* c = value; *c; ++c) {
        switch (*c) {
        // Doubling the backslash also keeps a value that reads \N apart from the null mark: it
        // goes out as \\N and arrives as text.
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += *c;
        }
    }
}

QStringList sqliteColumns(sqlite3* db, const QString& table) {
    QStringList columns;
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA table_info(%1)").arg(table).toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    // Field 1 of a table_info row is the column's name; field 0 is its position.
    while (sqlite3_step(statement) == SQLITE_ROW)
        columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
    sqlite3_finalize(statement);
    // Left out of both the COPY list and the select, so the server fills this column itself.
    columns.removeAll(QStringLiteral("identity_column"));
    return columns;
}

// Copies every row of `table` of the SQLite file into `target` on the server.
long long copyTable(const QString& file, const QString& table, RawPq& server, const QString& target) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw failure(QStringLiteral("cannot open"), file);
    const QStringList columns = sqliteColumns(db, table);
    QStringList quoted;
    for (const QString& column : columns)
        quoted << db::quoteIdentifier(db::Dialect::PostgreSql, column);
    // This list and the SQLite one below come from the same `columns`, each quoted for its own
    // dialect. COPY matches values to columns by position only, so the two must keep the same
    // order.
    const QString list = quoted.join(QStringLiteral(", "));

    // From here the connection is in copy-in mode: it takes row data until PQputCopyEnd and can
    // run no other statement in between.
    server.exec(QStringLiteral("COPY %1 (%2) FROM STDIN").arg(target, list).toStdString());
    sqlite3_stmt* statement = nullptr;
    QStringList sourceQuoted;
    for (const QString& column : columns)
        sourceQuoted << db::quoteIdentifier(db::Dialect::Sqlite, column);
    // Reading in rowid order sends the rows in the source's order, so the numbers the server hands
    // out follow it.
    const QByteArray select =
        QStringLiteral("select %1 from %2 order by rowid").arg(sourceQuoted.join(u','), table).toUtf8();
    sqlite3_prepare_v2(db, select.constData(), -1, &statement, nullptr);
    std::string buffer;
    long long rows = 0;
    const int count = static_cast<int>(columns.size());
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < count; ++c) {
            if (c) buffer += '\t';
            // A null has to be caught before its text is taken: sqlite3_column_text returns a null
            // pointer for it, which appendCopyText would dereference. An empty string writes
            // nothing between the tabs and so stays distinct from null.
            if (sqlite3_column_type(statement, c) == SQLITE_NULL)
                buffer += "\\N";
            else
                appendCopyText(buffer, reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
        }
        buffer += '\n';
        ++rows;
        // Sends the buffer once it has passed 1,048,576 bytes, checked after a whole row. That
        // bounds the memory for a big table and keeps the size well within the int that
        // PQputCopyData takes.
        if (buffer.size() > (1 << 20)) {
            PQputCopyData(server.handle(), buffer.data(), static_cast<int>(buffer.size()));
            buffer.clear();
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // The rows gathered since the last full buffer; a small table goes out entirely here.
    PQputCopyData(server.handle(), buffer.data(), static_cast<int>(buffer.size()));
    // A null message ends the copy normally; any text here would make the server abandon it.
    PQputCopyEnd(server.handle(), nullptr);
    // The server's verdict on the whole COPY comes only now. It is one statement, so a single bad
    // row loses them all, and `rows`, which counts rows sent, is returned only after success.
    PGresult* result = PQgetResult(server.handle());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    if (!ok)
        throw failure(QStringLiteral("COPY ") + target, QString::fromUtf8(PQerrorMessage(server.handle())));
    return rows;
}

// The day with the most weighed batches of both units (the earliest of equals): the day the
// panel-server import is measured on.
QDate busiestDay(const QString& qcFile) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(qcFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw failure(QStringLiteral("cannot open"), qcFile);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, busiestDaySelect().toUtf8().constData(), -1, &statement, nullptr);
    QDate day;
    // Takes the first row alone, so the select has to put the wanted day first, as ISO text in
    // column 0. With no row the date stays invalid and the check below throws.
    if (sqlite3_step(statement) == SQLITE_ROW)
        day = QDate::fromString(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))), Qt::ISODate);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (!day.isValid()) throw failure(QStringLiteral("no production day in"), qcFile);
    return day;
}

void runAll(RawPq& server, const QStringList& statements) {
    for (const QString& statement : statements)
        server.exec(statement.toStdString());
}

// The schemas are created before the clock starts; the time printed covers the copies, the ANALYZE
// runs and the whole panel-server step, including the creation of its day tables.
void run(const QStringList& args) {
    const QDir data(QDir(option(args, QStringLiteral("--workdir"))).filePath(QStringLiteral("data")));
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    RawPq qc(env.value(QStringLiteral("TOVREL_PG_QC_DB")));
    RawPq silo(env.value(QStringLiteral("TOVREL_PG_SILO_DB")));
    runAll(qc, schemaStatements(db::Dialect::PostgreSql, SchemaPart::Qc));
    runAll(silo, schemaStatements(db::Dialect::PostgreSql, SchemaPart::Silo));

    const QString qcFile = data.filePath(QStringLiteral("qc.sqlite"));
    const double ms = millisecondsOf([&] {
        // copyTable puts the target into the COPY statement as it stands, hence the quotes inside
        // the string; the source name is passed bare.
        const long long batches =
            copyTable(qcFile, QStringLiteral("ds1000000"), qc, QStringLiteral("\"ds1000000\""));
        copyTable(qcFile, QStringLiteral("headers"), qc, QStringLiteral("\"headers\""));
        const long long written =
            copyTable(data.filePath(QStringLiteral("silo.sqlite")), QStringLiteral("ds1000000"), silo,
                      writtenCopyTable(db::Dialect::PostgreSql, {}));
        // Gives the planner statistics for the rows just loaded, so that later queries aren't
        // planned as if the tables were still empty.
        qc.exec("ANALYZE");
        silo.exec("ANALYZE");
        std::printf("PostgreSQL loaded: %lld batch records, %lld written truck rows\n", batches, written);
        // Each unit's panel server with the day table of the busiest day.
        const QDate day = busiestDay(qcFile);
        // The unit number picks both ends: unit 1 goes from panel1.sqlite to the database named in
        // TOVREL_PG_PANEL1_DB.
        for (const int unit : {1, 2}) {
            RawPq panel(env.value(QStringLiteral("TOVREL_PG_PANEL%1_DB").arg(unit)));
            runAll(panel, panelDayTableStatements(db::Dialect::PostgreSql, day, unit));
            const QString table = panelDayTableName(day);
            const long long rows = copyTable(data.filePath(QStringLiteral("panel%1.sqlite").arg(unit)), table,
                                             panel, db::quoteIdentifier(db::Dialect::PostgreSql, table));
            panel.exec("ANALYZE");
            std::printf("panel server %d: %lld rows of %s\n", unit, rows, qPrintable(table));
        }
    });
    std::printf("in %.1f s\n", ms / 1000);
}

} // namespace

int main(int argc, char* argv[]) {
    return benchMain(argc, argv, "bench_load_postgres", run);
}
