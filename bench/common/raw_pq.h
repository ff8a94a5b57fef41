#pragma once

#include "common/plain_rows.h"

#include <map>

struct pg_conn;
struct pg_result;

namespace tovrel::bench {

// The baseline on libpq: one connection to a database of the throwaway server, from
// TOVREL_PG_HOST, _PORT, _USER, _PASSWORD.
class RawPq {
public:
    explicit RawPq(const QString& database);
    ~RawPq();
    RawPq(const RawPq&) = delete;
    RawPq& operator=(const RawPq&) = delete;

    // Runs a select ($1 … markers) and copies every row into plain structs.
    std::vector<PlainRow> fetch(const std::string& sql, const std::vector<PlainParameter>& parameters,
                                const PlainLayout& layout);
    // The same prepared once (kept), for a select run again and again with new values.
    std::vector<PlainRow> fetchPrepared(const std::string& sql, const std::vector<PlainParameter>& parameters,
                                        const PlainLayout& layout);
    // The same, the rows taken as the server sends them (single-row mode), so that the
    // whole result is never held twice: the streaming floor of the memory figures.
    std::vector<PlainRow> fetchStreaming(const std::string& sql,
                                         const std::vector<PlainParameter>& parameters,
                                         const PlainLayout& layout);
    // Runs a statement (prepared once, kept) in autocommit; the rows it changed.
    long long run(const std::string& sql, const std::vector<PlainParameter>& parameters);
    // A statement without parameters; a COPY … FROM STDIN leaves the connection taking rows.
    void exec(const std::string& sql);
    pg_conn* handle() const { return m_conn; }

private:
    std::string prepared(const std::string& sql);
    // The rows of a select's result (which it clears); throws when the select failed.
    std::vector<PlainRow> rowsOf(pg_result* result, const std::string& sql, const PlainLayout& layout);

    pg_conn* m_conn = nullptr;
    std::map<std::string, std::string> m_prepared;
};

// Whether the throwaway server's variables are set.
bool postgresGiven();

} // namespace tovrel::bench
