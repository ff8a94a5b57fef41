#pragma once

#include "common/plain_rows.h"

#include <map>

struct sqlite3;
struct sqlite3_stmt;

namespace tovrel::bench {

// The baseline on the SQLite C API: one open file.
class RawSqlite {
public:
    explicit RawSqlite(const QString& path);
    ~RawSqlite();
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;

    // Runs a select and copies every row into plain structs.
    std::vector<PlainRow> fetch(const std::string& sql, const std::vector<PlainParameter>& parameters,
                                const PlainLayout& layout) {
        return fetchRows<PlainRow>(sql, parameters, layout);
    }
    // The same into rows of another shape (PlainRow, WideRow).
    template <class Row>
    std::vector<Row> fetchRows(const std::string& sql, const std::vector<PlainParameter>& parameters,
                               const PlainLayout& layout);
    // Runs a statement (prepared once, kept) with its parameters, in autocommit or in the
    // transaction begun by exec("BEGIN"); the rows it changed.
    long long run(const std::string& sql, const std::vector<PlainParameter>& parameters);
    // Runs a select (prepared once, kept) and reads every column of every row as it is
    // stored; the rows read.
    long long readAll(const std::string& sql, const std::vector<PlainParameter>& parameters);
    void exec(const std::string& sql);

private:
    sqlite3_stmt* prepared(const std::string& sql);

    sqlite3* m_db = nullptr;
    std::map<std::string, sqlite3_stmt*> m_prepared;
};

} // namespace tovrel::bench
