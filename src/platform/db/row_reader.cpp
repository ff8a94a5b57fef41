/*
 * Runs one select and hands out its rows over one of three routes: columns bound through ODBC, a
 * statement of the SQLite library, or a QSqlQuery for other drivers. start() picks the route from
 * the connection, and the other methods tell it by whether m_odbc or m_statement is set. Values
 * belong to the row that next() last stepped to, so next() must have returned true before one is
 * read. A failure is kept in m_error, and next() gives no more rows until rerun() clears it.
 */
#include "platform/db/row_reader.h"

#include "platform/db/driver_library.h"
#include "platform/db/odbc_diagnostics.h"
#include "platform/db/odbc_rows.h"
#include "platform/db/statement.h"
#include "platform/db/text_pool.h"
#include "platform/db/values.h"

#include <QSqlDriver>
#include <QSqlRecord>

#include <sqlite3.h>

#include <cmath>

namespace tovrel::db {

namespace {

// psqlODBC takes in a whole result before it hands over the first row: rows in pieces
// need a cursor there. Other drivers stream on their own.
bool readsWholeResults(void* connectionHandle, Dialect dialect) {
    return dialect == Dialect::PostgreSql &&
           odbc::driverName(connectionHandle).contains(QLatin1String("psqlodbc"), Qt::CaseInsensitive);
}

// The "yyyy-MM-dd" a SQLite date text starts with, read from its bytes: how QSQLITE binds and
// the plant's tables store dates. nullopt for every other text, which takes readDate so that
// it reads as it always has (blanks in front, other separators).
std::optional<QDate> leadingIsoDate(const unsigned char* bytes, int size) {
    // The size test comes first so that the bytes at 4 and 7, and the digits up to 9, exist.
    // Longer texts pass too: "2024-03-05 10:20" gives 5 March 2024.
    if (size < 10 || bytes[4] != '-' || bytes[7] != '-') return std::nullopt;
    const auto digits = [bytes](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            // -1 marks a non-digit; it cannot be mistaken for a value, as digits alone never give
            // a negative number.
            if (bytes[i] < '0' || bytes[i] > '9') return -1;
            value = value * 10 + (bytes[i] - '0');
        }
        return value;
    };
    const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    if (year < 0 || month < 0 || day < 0) return std::nullopt;
    // Digits that name no day, as in "2024-02-30", give an invalid QDate rather than nullopt, so
    // date() returns it without trying readDate.
    return QDate(year, month, day);
}

} // namespace

RowReader::RowReader(const Connection& connection, const QString& sql, const QVariantList& parameters,
                     Fetch fetch)
    : m_connection(connection), m_sql(sql), m_fetch(fetch) {
    start(parameters);
}

void RowReader::start(const QVariantList& parameters) {
    const Connection& connection = m_connection;
    const QString& sql = m_sql;
    const Fetch fetch = m_fetch;
    if (void* dbc = connection.isOpen() ? odbcHandle(connection) : nullptr) {
        // Kept for rerun(), which can reuse a whole read but must start a read in pieces anew.
        m_odbcInPieces = fetch == Fetch::InPieces && readsWholeResults(dbc, connection.dialect);
        m_odbc = std::make_unique<odbc::BoundRows>(dbc, connection.handle, sql, parameters, m_odbcInPieces);
        m_error = m_odbc->error();
        m_columns = m_odbc->columnCount();
        return;
    }
    sqlite3* db = connection.isOpen() ? sqliteHandle(connection) : nullptr;
    if (!db) {
        // A closed connection ends up here as well, and tryExecute turns it into the "not
        // connected" error.
        StatementResult result = tryExecute(connection, sql, parameters, Cursor::ForwardOnly);
        m_error = result.error;
        m_query = std::move(result.query);
        if (ok()) m_columns = m_query.record().count();
        return;
    }
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &m_statement, nullptr) !=
        SQLITE_OK) {
        m_error = sqliteError(db, connection);
        return;
    }
    // SQLite counts its markers from 1, the list from 0.
    for (int i = 0; i < parameters.size(); ++i) {
        if (bindSqlite(m_statement, i + 1, parameters[i]) != SQLITE_OK) {
            m_error = sqliteError(db, connection);
            return;
        }
    }
    m_columns = sqlite3_column_count(m_statement);
}

bool RowReader::rerun(const QVariantList& parameters) {
    m_error.reset();
    // A read that has no columns has nothing bound to reuse and is started again below.
    if (m_odbc && !m_odbcInPieces && m_columns > 0) {
        if (!m_odbc->rerun(parameters)) m_error = m_odbc->error();
        return ok();
    }
    if (!m_statement) {
        // The old read is let go before start() builds its successor; a plain assignment would
        // create the new one while the old one still existed.
        m_odbc.reset();
        m_query = QSqlQuery();
        // start() can return on an error without setting the count, which would then still be that
        // of the previous run.
        m_columns = 0;
        start(parameters);
        return ok();
    }
    // SQLite refuses to bind values to a statement that is in the middle of its rows, so the reset
    // comes first. Its result merely repeats an error of the last step.
    sqlite3_reset(m_statement);
    // A reset keeps the old values; cleared, a marker without a new parameter reads as NULL
    // instead of the last run's value.
    sqlite3_clear_bindings(m_statement);
    for (int i = 0; i < parameters.size(); ++i) {
        if (bindSqlite(m_statement, i + 1, parameters[i]) != SQLITE_OK) {
            m_error = sqliteError(sqlite3_db_handle(m_statement), m_connection);
            return false;
        }
    }
    // On SQLite nothing has been run yet: the first next() does that, and errors of the run itself
    // show up there.
    return true;
}

void RowReader::finish() {
    if (m_statement)
        sqlite3_reset(m_statement);
    else if (m_odbc)
        m_odbc->close();
    else
        m_query.finish();
}

RowReader::~RowReader() {
    // The library's statement has no owner that frees it; finalizing null does nothing, which
    // covers the other routes.
    sqlite3_finalize(m_statement);
}

bool RowReader::next() {
    if (!ok()) return false;
    if (m_odbc) {
        if (m_odbc->next()) return true;
        // False from BoundRows means the end or a failure; copying its error tells the two apart.
        m_error = m_odbc->error();
        return false;
    }
    if (!m_statement) return m_query.next();
    // Callers stop at the first false: a further step after SQLITE_DONE would run the select from
    // the start.
    const int stepped = sqlite3_step(m_statement);
    if (stepped == SQLITE_ROW) return true;
    if (stepped != SQLITE_DONE) m_error = sqliteError(sqlite3_db_handle(m_statement), m_connection);
    return false;
}

QString RowReader::columnName(int column) const {
    if (m_odbc) return m_odbc->columnName(column);
    if (!m_statement) return m_query.record().fieldName(column);
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

bool RowReader::isNull(int column) const {
    if (m_odbc) return m_odbc->isNull(column);
    if (!m_statement) return m_query.isNull(column);
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::optional<double> RowReader::number(int column) const {
    if (m_odbc) return m_odbc->number(column);
    if (!m_statement) return readOptionalDouble(m_query.value(column));
    // The type is asked for before the value is read, because sqlite3_column_text may convert the
    // value and leave its type undefined.
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(m_statement, column);
        // An SQLite real can be infinite; it counts as no number, as in readOptionalDouble.
        if (!std::isfinite(value)) return std::nullopt;
        return value;
    }
    case SQLITE_NULL:
        return std::nullopt;
    default:
        // SQLite columns can hold text where numbers are expected: " 12.5 " gives 12.5, "abc"
        // gives nullopt.
        return readOptionalDouble(text(column));
    }
}

QString RowReader::text(int column) const {
    if (m_odbc) return m_odbc->text(column);
    if (!m_statement) return readText(m_query.value(column));
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!bytes) return {};
    // The length is asked for after sqlite3_column_text, so that it counts the UTF-8 bytes of that
    // text.
    return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
}

QString RowReader::text(int column, TextPool& pool) const {
    // The other routes decode the text first and the pool then shares it; on SQLite the pool looks
    // it up by its raw bytes.
    if (!m_statement) return pool.text(text(column));
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!bytes) return {};
    // The bytes belong to the statement and last until its next step at most; the pool copies them
    // when the text is new.
    return pool.text(QByteArrayView(bytes, sqlite3_column_bytes(m_statement, column)));
}

QDate RowReader::date(int column) const {
    if (m_odbc) return m_odbc->date(column);
    if (!m_statement) return readDate(m_query.value(column));
    const unsigned char* bytes = sqlite3_column_text(m_statement, column);
    if (!bytes) return {};
    const int size = sqlite3_column_bytes(m_statement, column);
    if (const std::optional<QDate> date = leadingIsoDate(bytes, size)) return *date;
    return readDate(QString::fromUtf8(reinterpret_cast<const char*>(bytes), size));
}

} // namespace tovrel::db
