/*
 * Runs selects and statements straight on the SQLite C API over one open file. Selects copied into
 * row structs are prepared and finalized each time, while run and readAll share statements kept by
 * their SQL text until the object goes. Both ways bind the parameters, step to the end and release
 * or reset the statement before they look at the outcome. A failure becomes an exception with the
 * connection's last error text.
 */
#include "common/raw_sqlite.h"

#include "common/measure.h"

#include <sqlite3.h>

#include <stdexcept>

namespace tovrel::bench {

namespace {

// The message is that of the connection's latest call, so this must come before another call on it
// replaces the text.
[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw failure(QString::fromStdString(what), QString::fromUtf8(sqlite3_errmsg(db)));
}

sqlite3_stmt* prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) fail(db, sql);
    return statement;
}

// Positions count from 1. Texts are bound without a copy, so the caller's parameters must stay
// alive and unchanged until the stepping is over.
void bind(sqlite3_stmt* statement, const std::vector<PlainParameter>& parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const int position = static_cast<int>(i) + 1;
        const PlainParameter& p = parameters[i];
        if (const auto* text = std::get_if<std::string>(&p))
            sqlite3_bind_text(statement, position, text->c_str(), static_cast<int>(text->size()),
                              SQLITE_STATIC);
        else if (const auto* integer = std::get_if<long long>(&p))
            sqlite3_bind_int64(statement, position, *integer);
        else if (const auto* number = std::get_if<double>(&p))
            sqlite3_bind_double(statement, position, *number);
        else
            sqlite3_bind_null(statement, position);
    }
}

} // namespace

RawSqlite::RawSqlite(const QString& path) {
    // Without the create flag, a path with no file is an error and does not become a new empty
    // database.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail(m_db, QStringLiteral("open %1").arg(path).toStdString());
    // The same journal settings as the application's connections.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
}

RawSqlite::~RawSqlite() {
    // The kept statements go first: sqlite3_close refuses to close a connection that still has
    // unfinalized ones.
    for (const auto& [sql, statement] : m_prepared)
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

void RawSqlite::exec(const std::string& sql) {
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(m_db, sql);
}

template <class Row>
std::vector<Row> RawSqlite::fetchRows(const std::string& sql, const std::vector<PlainParameter>& parameters,
                                      const PlainLayout& layout) {
    sqlite3_stmt* statement = prepare(m_db, sql);
    bind(statement, parameters);
    std::vector<Row> rows;
    const int columns = static_cast<int>(layout.slot.size());
    int stepped = SQLITE_ROW;
    // The loop ends on anything but a row; the code it stopped with tells the normal end from a
    // failure below.
    while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
        Row& row = rows.emplace_back();
        for (int c = 0; c < columns; ++c) {
            const auto slot = static_cast<std::size_t>(layout.slot[static_cast<std::size_t>(c)]);
            if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                row.nulls.set(static_cast<std::size_t>(c));
            } else if (layout.isText[static_cast<std::size_t>(c)]) {
                // The text is asked for before its length: the first call may convert the value to
                // UTF-8, and the byte count is then that of the converted text.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                row.texts[slot].assign(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c)));
            } else {
                row.numbers[slot] = sqlite3_column_double(statement, c);
            }
        }
    }
    sqlite3_finalize(statement);
    if (stepped != SQLITE_DONE) fail(m_db, sql);
    return rows;
}

// The map owns the statement. If preparing throws, nothing is stored, so the next call tries
// again.
sqlite3_stmt* RawSqlite::prepared(const std::string& sql) {
    auto found = m_prepared.find(sql);
    if (found == m_prepared.end()) found = m_prepared.emplace(sql, prepare(m_db, sql)).first;
    return found->second;
}

// A single step carries out a whole insert, update or delete. A statement that yields a row stops
// short of done and is treated as a failure.
long long RawSqlite::run(const std::string& sql, const std::vector<PlainParameter>& parameters) {
    sqlite3_stmt* statement = prepared(sql);
    bind(statement, parameters);
    const int stepped = sqlite3_step(statement);
    // Reset comes before the check so that the kept statement can be bound again even after a
    // failed step; binding is refused on one still under way.
    sqlite3_reset(statement);
    if (stepped != SQLITE_DONE) fail(m_db, sql);
    // Counts the latest insert, update or delete on the connection, so after a statement of
    // another kind it still gives the earlier number.
    return sqlite3_changes64(m_db);
}

// The values are fetched and dropped, so a run covers SQLite's reading without the cost of
// building rows. Whatever is not text is read as a double, a null giving 0.
long long RawSqlite::readAll(const std::string& sql, const std::vector<PlainParameter>& parameters) {
    sqlite3_stmt* statement = prepared(sql);
    bind(statement, parameters);
    long long rows = 0;
    const int columns = sqlite3_column_count(statement);
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c)
            if (sqlite3_column_type(statement, c) == SQLITE_TEXT)
                sqlite3_column_text(statement, c);
            else
                sqlite3_column_double(statement, c);
    }
    sqlite3_reset(statement);
    if (stepped != SQLITE_DONE) fail(m_db, sql);
    return rows;
}

// Row types used outside this file need their instantiation here, as the template's body is not in
// the header.
template std::vector<PlainRow>
RawSqlite::fetchRows<PlainRow>(const std::string&, const std::vector<PlainParameter>&, const PlainLayout&);
template std::vector<WideRow>
RawSqlite::fetchRows<WideRow>(const std::string&, const std::vector<PlainParameter>&, const PlainLayout&);
template std::vector<NamesRow>
RawSqlite::fetchRows<NamesRow>(const std::string&, const std::vector<PlainParameter>&, const PlainLayout&);

} // namespace tovrel::bench
