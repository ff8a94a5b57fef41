#include "platform/db/odbc_rows.h"

#include "platform/db/connection_string.h"
#include "platform/db/odbc_diagnostics.h"
#include "platform/db/values.h"

#include <sql.h>
#include <sqlext.h>

#include <QDateTime>
#include <QLocale>

#include <atomic>
#include <cmath>
#include <vector>

namespace tovrel::db::odbc {
namespace {

// Rows per fetch of bound columns: large enough that the per-call cost vanishes, small
// enough that the buffers stay a few hundred kilobytes.
constexpr SQLULEN kBlockRows = 256;
// Texts up to this many characters get a bound buffer; wider ones (TEXT, memo columns) are
// read with SQLGetData, one row per fetch.
constexpr SQLULEN kWidestBoundText = 255;
// Rows per cursor fetch: the first piece small so that the first screen comes quickly,
// the later ones large enough that the round trips cost little. psqlODBC holds a piece
// twice over (the server's result and its own copy of every value, about 2 KiB a row)
// and its freed pieces leave the heap fragmented: pieces of 8,192 rows added 16 MiB to the
// peak of a year's written rows, pieces of 1,024 add 2 MiB and fetch as quickly.
constexpr int kFirstPieceRows = 512;
constexpr int kLaterPieceRows = 1024;

// How a column is transferred, which also decides where the accessors find its value.
// bindColumns() chooses it once per result.
enum class Kind {
    Number,  // SQL_C_DOUBLE
    Date,    // SQL_C_TYPE_DATE
    Text,    // SQL_C_WCHAR, bound
    Unbound, // SQL_C_WCHAR through SQLGetData after each fetch
};

// One result column with its buffers. Only the vector that matches kind is filled, with one entry
// (for texts, textUnits units) per row of the block. The driver keeps the addresses of these
// buffers, so they must not be resized once bound.
struct Column {
    Kind kind = Kind::Text;
    SQLULEN size = 0;     // characters, as the driver describes the column
    SQLLEN textUnits = 0; // UTF-16 units of one row's text buffer, terminator included
    std::vector<double> numbers;
    std::vector<SQL_DATE_STRUCT> dates;
    std::vector<SQLWCHAR> texts;
    std::vector<SQLLEN> indicators;
    QString name;
    QString unboundText; // the current row's value of an unbound column
    bool unboundNull = true;
};

// A parameter's value as the driver reads it while the statement runs.
struct Parameter {
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLSMALLINT sqlType = SQL_WVARCHAR;
    SQLULEN size = 1;
    SQLSMALLINT digits = 0;
    std::u16string text;
    SQLBIGINT integer = 0;
    double number = 0;
    SQL_DATE_STRUCT date{};
    SQL_TIMESTAMP_STRUCT timestamp{};
    SQLLEN indicator = 0;
    SQLPOINTER value() {
        switch (cType) {
        case SQL_C_SBIGINT:
            return &integer;
        case SQL_C_DOUBLE:
            return &number;
        case SQL_C_TYPE_DATE:
            return &date;
        case SQL_C_TYPE_TIMESTAMP:
            return &timestamp;
        default:
            return text.data();
        }
    }
    SQLLEN bytes() const {
        return cType == SQL_C_WCHAR ? static_cast<SQLLEN>(text.size() * sizeof(char16_t)) : 0;
    }
};

// Whole numbers as BIGINT (booleans too, as on SQLite), numbers as DOUBLE, dates as DATE,
// date and time as TIMESTAMP, everything else as wide text: the types QODBC gives the
// server for the same values.
Parameter parameterOf(const QVariant& value) {
    Parameter p;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        p.cType = SQL_C_SBIGINT;
        p.sqlType = SQL_BIGINT;
        p.integer = value.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        p.cType = SQL_C_DOUBLE;
        p.sqlType = SQL_DOUBLE;
        p.number = value.toDouble();
        break;
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        p.cType = SQL_C_TYPE_DATE;
        p.sqlType = SQL_TYPE_DATE;
        p.size = 10;
        p.date = {static_cast<SQLSMALLINT>(d.year()), static_cast<SQLUSMALLINT>(d.month()),
                  static_cast<SQLUSMALLINT>(d.day())};
        break;
    }
    case QMetaType::QDateTime: {
        // To the millisecond, as QODBC binds it.
        const QDateTime at = value.toDateTime();
        const QDate d = at.date();
        const QTime t = at.time();
        p.cType = SQL_C_TYPE_TIMESTAMP;
        p.sqlType = SQL_TYPE_TIMESTAMP;
        p.size = 23; // "yyyy-mm-dd hh:mm:ss.fff"
        p.digits = 3;
        p.timestamp = {static_cast<SQLSMALLINT>(d.year()),           static_cast<SQLUSMALLINT>(d.month()),
                       static_cast<SQLUSMALLINT>(d.day()),           static_cast<SQLUSMALLINT>(t.hour()),
                       static_cast<SQLUSMALLINT>(t.minute()),        static_cast<SQLUSMALLINT>(t.second()),
                       static_cast<SQLUINTEGER>(t.msec()) * 1000000u};
        break;
    }
    default:
        p.text = value.toString().toStdU16String();
        p.size = std::max<SQLULEN>(1, p.text.size());
        break;
    }
    p.indicator = value.isNull() ? SQL_NULL_DATA : p.bytes();
    return p;
}

// Types whose values are fetched as double. NUMERIC and DECIMAL belong here too; a type not
// listed, such as a timestamp, is read as text.
bool isNumberType(SQLSMALLINT type) {
    switch (type) {
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_TINYINT:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return true;
    default:
        return false;
    }
}

// Long types are never bound, even when the driver reports a small size for them.
bool isLongType(SQLSMALLINT type) {
    return type == SQL_LONGVARCHAR || type == SQL_WLONGVARCHAR || type == SQL_LONGVARBINARY;
}

// Takes bytes, as ODBC indicators count them; two bytes make one UTF-16 unit.
QString fromWide(const SQLWCHAR* text, SQLLEN bytes) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), static_cast<qsizetype>(bytes / 2));
}

// A cursor name no other reader on the same connection uses at the same time.
QString freshCursorName() {
    // One counter for the whole process, atomic so that readers on different threads also get
    // different names.
    static std::atomic<int> counter{0};
    return QStringLiteral("tovrel_rows_%1").arg(++counter);
}

// ODBC takes integer attributes through a pointer parameter: the number itself is passed, not an
// address.
SQLPOINTER attributeValue(SQLULEN value) {
    return reinterpret_cast<SQLPOINTER>(value);
}

} // namespace

struct BoundRows::State {
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    int handle = -1;
    std::optional<DbError> error;
    std::vector<Column> columns;
    SQLULEN blockRows = kBlockRows;
    SQLULEN rowsFetched = 0; // rows in the current block
    SQLULEN row = 0;         // the current row within the block
    bool started = false;    // next() has fetched a block
    bool finished = false;
    bool prepared = false;             // on the server, for rerun()
    bool columnsBound = false;         // to the buffers, after the first run
    std::vector<Parameter> parameters; // read by the driver while the statement runs
    QString statementText;             // prepared at the first rerun

    // Cursor fetching.
    bool inPieces = false;
    bool ownTransaction = false; // autocommit was on: the cursor's transaction is ours
    bool cursorOpen = false;
    QString cursor;
    int pieceRows = 0;        // rows asked for by the current piece
    SQLULEN pieceFetched = 0; // rows it has given so far

    // Must be called right after the failing call, as the next call on the same handle replaces
    // its diagnostics. Setting finished makes every later next() return false.
    void fail(const QString& what, SQLSMALLINT type, SQLHANDLE failing) {
        const Diagnostic diagnostic =
            type == SQL_HANDLE_STMT ? statementDiagnostic(failing) : connectionDiagnostic(failing);
        DbError e;
        e.number = DbError::Statement;
        e.message = what;
        e.driverText = withoutPassword(diagnostic.message);
        e.sqlState = diagnostic.sqlState;
        e.nativeError = diagnostic.nativeError;
        e.connectionHandle = handle;
        error = std::move(e);
        finished = true;
    }

    // Returns the raw result and records nothing, so endCursor() can use it without replacing an
    // earlier error.
    SQLRETURN execute(const QString& sql) {
        std::u16string text = sql.toStdU16String();
        return SQLExecDirectW(statement, reinterpret_cast<SQLWCHAR*>(text.data()),
                              static_cast<SQLINTEGER>(text.size()));
    }

    bool run(const QString& sql) {
        const SQLRETURN r = execute(sql);
        // SQL_NO_DATA is a success here: ODBC returns it for an update or delete that touched no
        // row.
        if (SQL_SUCCEEDED(r) || r == SQL_NO_DATA) return true;
        fail(QStringLiteral("Unable to execute statement"), SQL_HANDLE_STMT, statement);
        return false;
    }

    // The statement handle on connection `dbcHandle`; false, with the error, when there is none.
    bool allocate(void* dbcHandle, int connectionNumber, const QString& sql) {
        dbc = dbcHandle;
        handle = connectionNumber;
        statementText = sql;
        if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &statement))) return true;
        statement = SQL_NULL_HSTMT;
        fail(QStringLiteral("Unable to allocate statement"), SQL_HANDLE_DBC, dbc);
        return false;
    }

    void takeParameters(const QVariantList& values) {
        parameters.clear();
        parameters.reserve(static_cast<std::size_t>(values.size()));
        for (const QVariant& value : values)
            parameters.push_back(parameterOf(value));
    }

    bool bindParameters() {
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            Parameter& p = parameters[i];
            const SQLRETURN r =
                SQLBindParameter(statement, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, p.cType,
                                 p.sqlType, p.size, p.digits, p.value(), p.bytes(), &p.indicator);
            if (!SQL_SUCCEEDED(r)) {
                fail(QStringLiteral("Unable to bind value"), SQL_HANDLE_STMT, statement);
                return false;
            }
        }
        return true;
    }

    // The column's type from its verbose type, which the driver answers from the result
    // alone. Dates, times and timestamps share one verbose type: by ODBC's sizes a date is
    // the one of 10 characters ("yyyy-mm-dd") without fraction digits (a time with one
    // fraction digit, "hh:mm:ss.f", has 10 too).
    bool columnType(SQLUSMALLINT column, SQLULEN size, SQLSMALLINT digits, SQLSMALLINT& type) {
        SQLLEN verbose = 0;
        if (!SQL_SUCCEEDED(SQLColAttributeW(statement, column, SQL_DESC_TYPE, nullptr, 0, nullptr, &verbose)))
            return false;
        type = static_cast<SQLSMALLINT>(verbose);
        if (type == SQL_DATETIME && size == 10 && digits == 0) type = SQL_TYPE_DATE;
        return true;
    }

    // Describes the result's columns and binds a buffer of blockRows values to each.
    bool bindColumns() {
        SQLSMALLINT count = 0;
        SQLNumResultCols(statement, &count);
        SQLUINTEGER extensions = 0;
        SQLGetInfo(dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr);
        // Without "any column, any order" SQLGetData only reaches columns after the last
        // bound one: then every column from the first wide one on is read that way.
        const bool getDataAnywhere = (extensions & SQL_GD_ANY_COLUMN) && (extensions & SQL_GD_ANY_ORDER);
        columns.resize(static_cast<std::size_t>(count));
        bool unboundSeen = false;
        for (SQLUSMALLINT c = 0; c < count; ++c) {
            SQLSMALLINT type = 0;
            SQLULEN size = 0;
            SQLSMALLINT digits = 0, nameLength = 0;
            std::vector<SQLWCHAR> name(64);
            // Name, size and digits only: asked for the type or nullability, psqlODBC looks the
            // column up in the catalog (a query to the server per table on every connection).
            const auto describe = [&] {
                return SQL_SUCCEEDED(SQLDescribeColW(statement, c + 1, name.data(),
                                                     static_cast<SQLSMALLINT>(name.size()), &nameLength,
                                                     nullptr, &size, &digits, nullptr));
            };
            bool described = describe();
            if (described && static_cast<std::size_t>(nameLength) >= name.size()) { // cut short: once more
                name.resize(static_cast<std::size_t>(nameLength) + 1);
                described = describe();
            }
            described = described && columnType(c + 1, size, digits, type);
            if (!described) {
                fail(QStringLiteral("Unable to describe the result"), SQL_HANDLE_STMT, statement);
                return false;
            }
            Column& column = columns[c];
            column.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(name.data()), nameLength);
            column.size = size;
            if (isNumberType(type))
                column.kind = Kind::Number;
            else if (type == SQL_TYPE_DATE)
                column.kind = Kind::Date;
            else if (size > 0 && size <= kWidestBoundText && !isLongType(type))
                column.kind = Kind::Text;
            else
                column.kind = Kind::Unbound;
            if (unboundSeen && !getDataAnywhere) column.kind = Kind::Unbound;
            unboundSeen = unboundSeen || column.kind == Kind::Unbound;
        }
        if (unboundSeen) blockRows = 1;
        SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, attributeValue(blockRows), 0);
        SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, &rowsFetched, 0);

        for (SQLUSMALLINT c = 0; c < count; ++c) {
            Column& column = columns[c];
            column.indicators.assign(blockRows, SQL_NULL_DATA);
            SQLRETURN r = SQL_SUCCESS;
            switch (column.kind) {
            case Kind::Number:
                column.numbers.resize(blockRows);
                r = SQLBindCol(statement, c + 1, SQL_C_DOUBLE, column.numbers.data(), 0,
                               column.indicators.data());
                break;
            case Kind::Date:
                column.dates.resize(blockRows);
                r = SQLBindCol(statement, c + 1, SQL_C_TYPE_DATE, column.dates.data(), 0,
                               column.indicators.data());
                break;
            case Kind::Text: {
                // Characters beyond the basic plane take two units each.
                column.textUnits = static_cast<SQLLEN>(2 * column.size + 1);
                column.texts.resize(blockRows * static_cast<SQLULEN>(column.textUnits));
                r = SQLBindCol(statement, c + 1, SQL_C_WCHAR, column.texts.data(),
                               column.textUnits * static_cast<SQLLEN>(sizeof(SQLWCHAR)),
                               column.indicators.data());
                break;
            }
            case Kind::Unbound:
                break;
            }
            if (!SQL_SUCCEEDED(r)) {
                fail(QStringLiteral("Unable to bind column"), SQL_HANDLE_STMT, statement);
                return false;
            }
        }
        return true;
    }

    // The current row's unbound columns, in order.
    bool readUnbound() {
        // Goes in ascending column order, the one order that every driver allows for SQLGetData.
        for (std::size_t c = 0; c < columns.size(); ++c) {
            Column& column = columns[c];
            if (column.kind != Kind::Unbound) continue;
            column.unboundText.clear();
            column.unboundNull = false;
            SQLWCHAR chunk[2048];
            // Each call continues where the last one stopped. A text of 3000 units (6000 bytes)
            // gives 4094 bytes first; the second call reports the remaining 1906 and ends the
            // loop.
            for (;;) {
                SQLLEN indicator = 0;
                const SQLRETURN r = SQLGetData(statement, static_cast<SQLUSMALLINT>(c + 1), SQL_C_WCHAR,
                                               chunk, sizeof chunk, &indicator);
                if (r == SQL_NO_DATA) break;
                if (!SQL_SUCCEEDED(r)) {
                    fail(QStringLiteral("Unable to fetch row"), SQL_HANDLE_STMT, statement);
                    return false;
                }
                if (indicator == SQL_NULL_DATA) {
                    column.unboundNull = true;
                    break;
                }
                // The driver ends each chunk with a terminator, so one unit of the buffer holds no
                // text: 4094 of 4096 bytes remain.
                const SQLLEN room = static_cast<SQLLEN>(sizeof chunk - sizeof(SQLWCHAR));
                // SQL_SUCCESS_WITH_INFO alone does not prove that text is left; the indicator must
                // exceed the room or say that the total is unknown.
                const bool more =
                    r == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator > room);
                column.unboundText += fromWide(chunk, more ? room : indicator);
                if (!more) break;
            }
        }
        return true;
    }

    // Cursor fetching: asks for the next piece; false when the last piece was short (the
    // cursor is then used up) or on a failure.
    bool fetchPiece() {
        // A piece of 512 that gave 300 rows was the last. One that gave all 512 leads to another
        // FETCH; if that gives none, 0 < 8192 ends the reading at the next call.
        if (pieceRows > 0 && pieceFetched < static_cast<SQLULEN>(pieceRows)) return false;
        // Closes the finished result so that the handle can run the next FETCH. The column
        // bindings survive SQL_CLOSE, so the later pieces fill the same buffers.
        SQLFreeStmt(statement, SQL_CLOSE);
        pieceRows = pieceRows == 0 ? kFirstPieceRows : kLaterPieceRows;
        pieceFetched = 0;
        return run(QStringLiteral("FETCH FORWARD %1 FROM %2").arg(pieceRows).arg(cursor));
    }

    // Declares the cursor and fetches the first piece, so that bindColumns() has a result to
    // describe. The cursor lives only within a transaction: one already open is used, otherwise
    // autocommit is switched off until endCursor(). Until then, other statements on this
    // connection run in that transaction too.
    bool beginCursor(const QString& sql) {
        SQLULEN autocommit = SQL_AUTOCOMMIT_ON;
        SQLGetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr);
        if (autocommit == SQL_AUTOCOMMIT_ON) {
            if (!SQL_SUCCEEDED(
                    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, attributeValue(SQL_AUTOCOMMIT_OFF), 0))) {
                fail(QStringLiteral("Unable to begin transaction"), SQL_HANDLE_DBC, dbc);
                return false;
            }
            ownTransaction = true;
        }
        cursor = freshCursorName();
        if (!run(QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR ").arg(cursor) + sql)) return false;
        // Set only after DECLARE succeeded, so endCursor() never closes a cursor that was not
        // created.
        cursorOpen = true;
        // The parameters belong to DECLARE; the FETCH statements have none.
        SQLFreeStmt(statement, SQL_RESET_PARAMS);
        return fetchPiece();
    }

    // Ends the cursor and, when it is ours, its transaction (a read: commit or rollback alike).
    void endCursor() {
        // Both flags are cleared at the end, so a second call, such as the destructor's after the
        // last row, does nothing.
        if (!cursorOpen && !ownTransaction) return;
        SQLFreeStmt(statement, SQL_CLOSE);
        // Inside a transaction of the caller the cursor would stay open until that ends, so it is
        // closed by name. When the transaction is ours, ending it closes the cursor.
        if (cursorOpen && !ownTransaction) {
            SQLFreeStmt(statement, SQL_UNBIND);
            execute(QStringLiteral("CLOSE ") + cursor);
            SQLFreeStmt(statement, SQL_CLOSE);
        }
        if (ownTransaction) {
            // Must come before autocommit is switched on again, because that switch would itself
            // commit an open transaction, even after an error.
            SQLEndTran(SQL_HANDLE_DBC, dbc, error ? SQL_ROLLBACK : SQL_COMMIT);
            SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, attributeValue(SQL_AUTOCOMMIT_ON), 0);
        }
        cursorOpen = false;
        ownTransaction = false;
    }

    // Loads the next block and puts row at its start. False means the end of the rows or a
    // failure; error tells which.
    bool fetchBlock() {
        for (;;) {
            SQLRETURN r = SQLFetch(statement);
            // A fetch that succeeds with no rows is treated as the end, so that row never points
            // into an empty block.
            if (SQL_SUCCEEDED(r) && rowsFetched == 0) r = SQL_NO_DATA;
            if (SQL_SUCCEEDED(r)) {
                row = 0;
                pieceFetched += rowsFetched;
                // blockRows is above 1 only when every column is bound, so there is nothing more
                // to read then.
                return blockRows > 1 || readUnbound();
            }
            if (r != SQL_NO_DATA && !SQL_SUCCEEDED(r)) {
                fail(QStringLiteral("Unable to fetch row"), SQL_HANDLE_STMT, statement);
                return false;
            }
            // After a new piece the loop fetches again, so the caller does not notice the change
            // of piece.
            if (!inPieces || !fetchPiece()) return false;
        }
    }
};

BoundRows::BoundRows(void* connectionHandle, int handle, const QString& sql, const QVariantList& parameters,
                     bool inPieces)
    : m(std::make_unique<State>()) {
    m->inPieces = inPieces;
    if (!m->allocate(connectionHandle, handle, sql)) return;
    m->takeParameters(parameters);
    if (!m->bindParameters()) return;
    const bool ran = inPieces ? m->beginCursor(sql) : m->run(sql);
    if (ran && !inPieces) SQLFreeStmt(m->statement, SQL_RESET_PARAMS);
    if (ran) m->columnsBound = m->bindColumns();
    if (m->error) m->endCursor();
}

BoundRows::BoundRows(void* connectionHandle, int handle, const QString& sql, PreparedOnly)
    : m(std::make_unique<State>()) {
    m->finished = true; // no rows before the first run
    m->allocate(connectionHandle, handle, sql);
}

BoundRows::~BoundRows() {
    if (m->statement == SQL_NULL_HSTMT) return;
    // Comes before the handle is freed, because CLOSE runs on it. The connection must therefore
    // still exist when a reader is destroyed.
    m->endCursor();
    SQLFreeHandle(SQL_HANDLE_STMT, m->statement);
}

bool BoundRows::rerun(const QVariantList& parameters) {
    if (m->statement == SQL_NULL_HSTMT || m->inPieces) return false;
    SQLFreeStmt(m->statement, SQL_CLOSE);
    m->error.reset();
    m->started = m->finished = false;
    m->row = m->rowsFetched = 0;
    if (!m->prepared) {
        // Prepared once on the server, then only run again.
        std::u16string text = m->statementText.toStdU16String();
        if (!SQL_SUCCEEDED(SQLPrepareW(m->statement, reinterpret_cast<SQLWCHAR*>(text.data()),
                                       static_cast<SQLINTEGER>(text.size())))) {
            m->fail(QStringLiteral("Unable to prepare statement"), SQL_HANDLE_STMT, m->statement);
            return false;
        }
        m->prepared = true;
    }
    m->takeParameters(parameters);
    if (!m->bindParameters()) return false;
    const SQLRETURN r = SQLExecute(m->statement);
    if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) {
        m->fail(QStringLiteral("Unable to execute statement"), SQL_HANDLE_STMT, m->statement);
        return false;
    }
    // Columns bound once stay bound: the same buffers take every later run's rows.
    if (!m->columnsBound) m->columnsBound = m->bindColumns();
    return m->columnsBound;
}

void BoundRows::close() {
    if (m->statement == SQL_NULL_HSTMT) return;
    if (m->inPieces)
        m->endCursor();
    else
        SQLFreeStmt(m->statement, SQL_CLOSE);
    m->finished = true;
}

const std::optional<DbError>& BoundRows::error() const {
    return m->error;
}

int BoundRows::columnCount() const {
    return static_cast<int>(m->columns.size());
}

QString BoundRows::columnName(int column) const {
    return m->columns[static_cast<std::size_t>(column)].name;
}

bool BoundRows::next() {
    if (m->finished) return false;
    // In a block of 256 rows, row 255 is the last: 255 + 1 is not below 256, so the next block is
    // fetched.
    if (m->started && m->row + 1 < m->rowsFetched) {
        ++m->row;
        return true;
    }
    m->started = true;
    if (m->fetchBlock()) return true;
    m->finished = true;
    // Ends the cursor as soon as the rows run out, so that its transaction does not last as long
    // as the reader.
    m->endCursor();
    return false;
}

// Unbound columns keep their null flag apart, because readUnbound() does not write the indicators.
bool BoundRows::isNull(int column) const {
    const Column& c = m->columns[static_cast<std::size_t>(column)];
    if (c.kind == Kind::Unbound) return c.unboundNull;
    return c.indicators[m->row] == SQL_NULL_DATA;
}

std::optional<double> BoundRows::number(int column) const {
    const Column& c = m->columns[static_cast<std::size_t>(column)];
    switch (c.kind) {
    case Kind::Number: {
        if (isNull(column)) return std::nullopt;
        const double value = c.numbers[m->row];
        // Infinity and NaN count as no number.
        if (!std::isfinite(value)) return std::nullopt;
        return value;
    }
    case Kind::Date:
        return std::nullopt;
    // Bound and unbound texts are both parsed; a text column holding "12.5" can therefore be read
    // as a number.
    default:
        return isNull(column) ? std::nullopt : readOptionalDouble(text(column));
    }
}

QString BoundRows::text(int column) const {
    if (isNull(column)) return {};
    const Column& c = m->columns[static_cast<std::size_t>(column)];
    switch (c.kind) {
    case Kind::Number:
        // The shortest digits that give the same double back: 0.1 becomes "0.1" and 5 becomes "5".
        return QString::number(c.numbers[m->row], 'g', QLocale::FloatingPointShortest);
    case Kind::Date:
        // No endless recursion: date() answers a Date column before it comes to its own call of
        // text().
        return date(column).toString(Qt::ISODate);
    case Kind::Text: {
        // The indicator holds the full length even if the driver had to cut the text, so it is
        // limited to what the buffer holds: 80 bytes for 41 units.
        const SQLLEN room = (c.textUnits - 1) * static_cast<SQLLEN>(sizeof(SQLWCHAR));
        return fromWide(&c.texts[m->row * static_cast<SQLULEN>(c.textUnits)],
                        std::min(c.indicators[m->row], room));
    }
    case Kind::Unbound:
        return c.unboundText;
    }
    return {};
}

QDate BoundRows::date(int column) const {
    if (isNull(column)) return {};
    const Column& c = m->columns[static_cast<std::size_t>(column)];
    if (c.kind == Kind::Date) {
        const SQL_DATE_STRUCT& d = c.dates[m->row];
        return QDate(d.year, d.month, d.day);
    }
    // A number is never taken for a date; texts are parsed by readDate().
    if (c.kind == Kind::Number) return {};
    return readDate(text(column));
}

} // namespace tovrel::db::odbc
