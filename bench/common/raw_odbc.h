#pragma once

#include "common/plain_rows.h"

#include <map>

namespace tovrel::bench {

// The baseline on the ODBC API itself: a connection by connection string, statements with
// bound parameters and bound result columns.
class RawOdbc {
public:
    explicit RawOdbc(const QString& connectionString);
    ~RawOdbc();
    RawOdbc(const RawOdbc&) = delete;
    RawOdbc& operator=(const RawOdbc&) = delete;

    // Runs a select (? markers) and copies every row into plain structs through columns
    // bound once: numbers as doubles, texts as UTF-8 bytes.
    std::vector<PlainRow> fetch(const std::string& sql, const std::vector<PlainParameter>& parameters,
                                const PlainLayout& layout) {
        return fetchRows<PlainRow>(sql, parameters, layout);
    }
    // The same into rows of another shape (PlainRow, WideRow).
    template <class Row>
    std::vector<Row> fetchRows(const std::string& sql, const std::vector<PlainParameter>& parameters,
                               const PlainLayout& layout);

private:
    void* m_env = nullptr;
    void* m_dbc = nullptr;
};

// The connection string of the throwaway PostgreSQL server for `database`, through the
// "PostgreSQL Unicode" driver.
QString postgresOdbcString(const QString& database);

} // namespace tovrel::bench
