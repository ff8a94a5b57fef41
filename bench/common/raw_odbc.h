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
                                const PlainLayout& layout);

    // The same for selects of any width: every row's texts and numbers side by side in two
    // flat arrays (`isText` says which a column is), nulls as empty texts and zeros.
    struct FlatRows {
        std::size_t rows = 0;
        std::vector<std::string> texts;
        std::vector<double> numbers;
    };
    FlatRows fetchFlat(const std::string& sql, const std::vector<bool>& isText);

private:
    void* m_env = nullptr;
    void* m_dbc = nullptr;
};

// The connection string of the throwaway PostgreSQL server for `database`, through the
// "PostgreSQL Unicode" driver.
QString postgresOdbcString(const QString& database);

} // namespace tovrel::bench
