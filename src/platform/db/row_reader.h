#pragma once

#include "platform/db/connections.h"
#include "platform/db/db_error.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

struct sqlite3_stmt;

namespace tovrel::db {

class TextPool;

namespace odbc {
class BoundRows;
}

// How a select's rows travel. Whole: the driver may take in the whole result before the
// first row, the quickest way to a day's rows. InPieces: for results of many thousand
// rows, the first rows arrive before the last have been sent and the driver holds a piece
// at a time (on psqlODBC a cursor in a transaction of its own; SQLite always streams).
enum class Fetch { Whole, InPieces };

// A forward-only read of a select's rows, each value read by its column's position and
// converted once into the C++ type the caller asks for, without a QVariant per value. On
// SQLite the rows come straight from the library's statement, over ODBC from columns
// bound to buffers (odbc_rows.h); other drivers go through a forward-only QSqlQuery and
// the value readers of values.h. Values travel as parameters, as with execute().
class RowReader {
public:
    // Runs the select. ok() tells whether it ran; error() says why not.
    RowReader(const Connection& connection, const QString& sql, const QVariantList& parameters = {},
              Fetch fetch = Fetch::Whole);
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    // Runs the same select again with new `parameters`: on SQLite the statement prepared
    // at the start is reset and bound anew; over ODBC the select is prepared on the server
    // at the first rerun and its columns stay bound (a read in pieces runs anew); other
    // drivers run it again. For a reader kept
    // for a select that is read over and over; ok() tells whether it ran.
    bool rerun(const QVariantList& parameters);
    // Lets the rows go (a SQLite read open until then would keep this connection's writes
    // from committing); rerun() reads again.
    void finish();

    bool ok() const { return !m_error; }
    const std::optional<DbError>& error() const { return m_error; }
    int columnCount() const { return m_columns; }
    // The column's name as the result labels it (for "select *" or a table whose columns
    // differ from plant to plant).
    QString columnName(int column) const;

    // The next row; false after the last one (or when the select failed). A failure while
    // stepping through the rows ends them and sets error().
    bool next();

    bool isNull(int column) const;
    // NULL, blank or unreadable → nullopt; numbers and number texts → the value.
    std::optional<double> number(int column) const;
    // NULL → empty.
    QString text(int column) const;
    // The same text, shared through `pool` with the equal texts of other rows.
    QString text(int column, TextPool& pool) const;
    // A date, or text starting "yyyy-MM-dd"; anything else → invalid date.
    QDate date(int column) const;

private:
    void start(const QVariantList& parameters);

    Connection m_connection;
    QString m_sql;
    Fetch m_fetch = Fetch::Whole;
    sqlite3_stmt* m_statement = nullptr;     // the SQLite path
    std::unique_ptr<odbc::BoundRows> m_odbc; // the ODBC path
    bool m_odbcInPieces = false;
    QSqlQuery m_query; // every other driver
    std::optional<DbError> m_error;
    int m_columns = 0;
};

} // namespace tovrel::db
