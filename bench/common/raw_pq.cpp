/*
 * Runs selects and statements straight on libpq, with parameters and results both passed as text.
 * Parameters are first turned into an array of C strings, and result rows are copied into plain
 * structs by a layout that gives each column its kind and slot. A select can go unprepared,
 * prepared under a kept name, or row by row; changes go through the same kept names. Every path
 * clears its results before it throws, since the error text is read from the connection and not
 * from the result.
 */
#include "common/raw_pq.h"

#include "common/measure.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace tovrel::bench {

namespace {

// An unset variable becomes an empty string, because a std::string cannot be made from a null
// pointer.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The parameters as libpq takes them: every value as text, a null as no pointer.
struct TextParameters {
    // Works in two passes: the pointers are taken only when texts has stopped growing, since a
    // reallocation would move the strings and leave earlier pointers dangling. A null still gets
    // an empty entry in texts, so both vectors keep the parameters' numbering.
    explicit TextParameters(const std::vector<PlainParameter>& parameters) {
        char number[32];
        for (const PlainParameter& p : parameters) {
            if (const auto* text = std::get_if<std::string>(&p)) {
                texts.push_back(*text);
            } else if (const auto* integer = std::get_if<long long>(&p)) {
                texts.push_back(std::to_string(*integer));
            } else if (const auto* value = std::get_if<double>(&p)) {
                // Seventeen significant digits bring a double back exactly: 0.1 goes out as
                // 0.10000000000000001.
                std::snprintf(number, sizeof number, "%.17g", *value);
                texts.emplace_back(number);
            } else {
                texts.emplace_back();
            }
        }
        for (std::size_t i = 0; i < parameters.size(); ++i)
            values.push_back(std::holds_alternative<std::monostate>(parameters[i]) ? nullptr
                                                                                   : texts[i].c_str());
    }
    int count() const { return static_cast<int>(values.size()); }
    std::vector<std::string> texts;
    std::vector<const char*> values;
};

// Expects a freshly made row, as it sets null marks but clears none. Marks go by column number,
// values by the layout's slot. Numbers arrive as text and are parsed here.
void copyRow(PGresult* result, int r, const PlainLayout& layout, PlainRow& row) {
    const int columns = static_cast<int>(layout.slot.size());
    for (int c = 0; c < columns; ++c) {
        const auto slot = static_cast<std::size_t>(layout.slot[static_cast<std::size_t>(c)]);
        if (PQgetisnull(result, r, c))
            row.nulls.set(static_cast<std::size_t>(c));
        else if (layout.isText[static_cast<std::size_t>(c)])
            row.texts[slot].assign(PQgetvalue(result, r, c),
                                   static_cast<std::size_t>(PQgetlength(result, r, c)));
        else
            row.numbers[slot] = std::strtod(PQgetvalue(result, r, c), nullptr);
    }
}

} // namespace

// The host alone decides, and a variable set to nothing counts as unset.
bool postgresGiven() {
    return !environment("TOVREL_PG_HOST").empty();
}

RawPq::RawPq(const QString& database) {
    // Keys and values are matched by position, and the null pointer ends both lists.
    const char* keys[] = {"host", "port", "user", "password", "dbname", nullptr};
    const std::string values[] = {environment("TOVREL_PG_HOST"), environment("TOVREL_PG_PORT"),
                                  environment("TOVREL_PG_USER"), environment("TOVREL_PG_PASSWORD"),
                                  database.toStdString()};
    const char* valuePointers[] = {values[0].c_str(), values[1].c_str(), values[2].c_str(),
                                   values[3].c_str(), values[4].c_str(), nullptr};
    m_conn = PQconnectdbParams(keys, valuePointers, 0);
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw failure(QStringLiteral("libpq connect"), QString::fromUtf8(PQerrorMessage(m_conn)));
}

RawPq::~RawPq() {
    PQfinish(m_conn);
}

void RawPq::exec(const std::string& sql) {
    PGresult* result = PQexec(m_conn, sql.c_str());
    // The status is taken before the clear, as the result is gone afterwards. A COPY that now
    // waits for rows counts as success, as does a select, whose rows are dropped.
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_COPY_IN)
        throw failure(QString::fromStdString(sql), QString::fromUtf8(PQerrorMessage(m_conn)));
}

std::vector<PlainRow> RawPq::fetch(const std::string& sql, const std::vector<PlainParameter>& parameters,
                                   const PlainLayout& layout) {
    // Kept in a named variable so that the strings outlive the call that points into them. No
    // parameter types are given, so the server infers them from the statement.
    const TextParameters text(parameters);
    return rowsOf(
        PQexecParams(m_conn, sql.c_str(), text.count(), nullptr, text.values.data(), nullptr, nullptr, 0),
        sql, layout);
}

std::vector<PlainRow> RawPq::fetchPrepared(const std::string& sql,
                                           const std::vector<PlainParameter>& parameters,
                                           const PlainLayout& layout) {
    const std::string name = prepared(sql);
    const TextParameters text(parameters);
    return rowsOf(PQexecPrepared(m_conn, name.c_str(), text.count(), text.values.data(), nullptr, nullptr, 0),
                  sql, layout);
}

// Takes over the result and clears it whether the select succeeded or not.
std::vector<PlainRow> RawPq::rowsOf(pg_result* result, const std::string& sql, const PlainLayout& layout) {
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        PQclear(result);
        throw failure(QString::fromStdString(sql), QString::fromUtf8(PQerrorMessage(m_conn)));
    }
    const int count = PQntuples(result);
    std::vector<PlainRow> rows(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r)
        copyRow(result, r, layout, rows[static_cast<std::size_t>(r)]);
    PQclear(result);
    return rows;
}

// Single-row mode must be asked for right after sending, before the first result is taken. Each
// row then comes as a result of its own, and a result without rows closes a select that went well.
std::vector<PlainRow> RawPq::fetchStreaming(const std::string& sql,
                                            const std::vector<PlainParameter>& parameters,
                                            const PlainLayout& layout) {
    const TextParameters text(parameters);
    if (!PQsendQueryParams(m_conn, sql.c_str(), text.count(), nullptr, text.values.data(), nullptr, nullptr,
                           0) ||
        !PQsetSingleRowMode(m_conn))
        throw failure(QString::fromStdString(sql), QString::fromUtf8(PQerrorMessage(m_conn)));
    std::vector<PlainRow> rows;
    QString error;
    // Runs until libpq returns null, even after an error, because the connection takes no new
    // command before that. The error is therefore kept and thrown after the loop.
    while (PGresult* result = PQgetResult(m_conn)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_SINGLE_TUPLE)
            copyRow(result, 0, layout, rows.emplace_back());
        else if (status != PGRES_TUPLES_OK)
            error = QString::fromUtf8(PQerrorMessage(m_conn));
        PQclear(result);
    }
    if (!error.isEmpty()) throw failure(QString::fromStdString(sql), error);
    return rows;
}

// Names follow the number of statements kept, s0, then s1, and stay unique because none is ever
// removed. The name is stored only once the server has accepted the statement, so a failed one is
// prepared afresh next time.
std::string RawPq::prepared(const std::string& sql) {
    auto found = m_prepared.find(sql);
    if (found != m_prepared.end()) return found->second;
    const std::string name = QStringLiteral("s%1").arg(m_prepared.size()).toStdString();
    PGresult* result = PQprepare(m_conn, name.c_str(), sql.c_str(), 0, nullptr);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    if (!ok) throw failure(QString::fromStdString(sql), QString::fromUtf8(PQerrorMessage(m_conn)));
    return m_prepared.emplace(sql, name).first->second;
}

// For statements that return no rows: a select ends with another status and throws here. The count
// is read before the clear because its text belongs to the result; a statement that reports no
// count gives 0.
long long RawPq::run(const std::string& sql, const std::vector<PlainParameter>& parameters) {
    const std::string name = prepared(sql);
    const TextParameters text(parameters);
    PGresult* result =
        PQexecPrepared(m_conn, name.c_str(), text.count(), text.values.data(), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    const long long changed = ok ? std::atoll(PQcmdTuples(result)) : 0;
    PQclear(result);
    if (!ok) throw failure(QString::fromStdString(sql), QString::fromUtf8(PQerrorMessage(m_conn)));
    return changed;
}

} // namespace tovrel::bench
