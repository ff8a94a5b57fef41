/*
 * Runs selects straight on the ODBC API and copies the results into plain row structs. A
 * connection is made from a connection string, and each fetch then prepares its own statement,
 * binds the parameters, executes, binds column arrays and reads block after block until the driver
 * has no more. The layout says for each column whether it is text and which slot of the row takes
 * it. Checked calls that fail become exceptions carrying the driver's first diagnostic.
 */
#include "common/raw_odbc.h"

#include "common/measure.h"

#include <sql.h>
#include <sqlext.h>

#include <QProcessEnvironment>

#include <stdexcept>

namespace tovrel::bench {

namespace {

// Reads the first diagnostic record only. The handle must still be allocated, as its diagnostics
// go with it. The state is five characters, so six bytes leave room for the ending zero.
QString diagnostic(SQLSMALLINT type, SQLHANDLE handle) {
    SQLCHAR state[6] = {};
    SQLCHAR text[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof text, &length);
    return QString::fromUtf8(reinterpret_cast<char*>(state)) + u' ' +
           QString::fromUtf8(reinterpret_cast<char*>(text));
}

// Success with information passes too, so a driver's warning does not stop a run.
void check(SQLRETURN result, SQLSMALLINT type, SQLHANDLE handle, const std::string& what) {
    if (!SQL_SUCCEEDED(result)) throw failure(QString::fromStdString(what), diagnostic(type, handle));
}

// Wide enough for every text column of the QC selects (20 characters, 3 bytes each).
constexpr std::size_t kTextBytes = 96;
// Rows a fetch brings, as the product's reader binds them.
constexpr std::size_t kBlockRows = 256;

} // namespace

QString postgresOdbcString(const QString& database) {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The braces keep a semicolon in the password from ending the value. All values go into one
    // arg() call, so a percent sign followed by a digit inside a value is not taken for a later
    // marker.
    return QStringLiteral("Driver={PostgreSQL Unicode};Server=%1;Port=%2;Database=%3;Uid=%4;Pwd={%5}")
        .arg(env.value(QStringLiteral("TOVREL_PG_HOST")), env.value(QStringLiteral("TOVREL_PG_PORT")),
             database, env.value(QStringLiteral("TOVREL_PG_USER")),
             env.value(QStringLiteral("TOVREL_PG_PASSWORD")));
}

RawOdbc::RawOdbc(const QString& connectionString) {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
    // The version has to be set before a connection handle can be allocated from the environment.
    SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
    const QByteArray text = connectionString.toUtf8();
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    check(SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.constData())),
                           SQL_NTS, out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT),
          SQL_HANDLE_DBC, m_dbc, "connect");
}

// ODBC wants this order: disconnect, then the connection handle, then the environment it came
// from.
RawOdbc::~RawOdbc() {
    SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

template <class Row>
std::vector<Row> RawOdbc::fetchRows(const std::string& sql, const std::vector<PlainParameter>& parameters,
                                    const PlainLayout& layout) {
    SQLHSTMT statement = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &statement);
    // Frees the statement on every way out, including the throws below; check() has read the
    // diagnostic by the time the stack unwinds.
    struct Freed {
        SQLHSTMT handle;
        ~Freed() { SQLFreeHandle(SQL_HANDLE_STMT, handle); }
    } freed{statement};

    check(SQLPrepare(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS),
          SQL_HANDLE_STMT, statement, sql);
    // Binding hands the driver addresses, and the values are read only at SQLExecute. The vectors
    // get their full size here and never grow, so those addresses stay valid.
    std::vector<std::string> texts(parameters.size());
    std::vector<long long> integers(parameters.size());
    std::vector<SQLLEN> lengths(parameters.size(), SQL_NTS);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const auto position = static_cast<SQLUSMALLINT>(i + 1);
        if (const auto* text = std::get_if<std::string>(&parameters[i])) {
            texts[i] = *text;
            SQLBindParameter(statement, position, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, texts[i].size(),
                             0, texts[i].data(), 0, &lengths[i]);
        } else {
            // Nulls and doubles are refused, not converted.
            if (!std::holds_alternative<long long>(parameters[i]))
                throw std::runtime_error("the raw ODBC fetch takes texts and whole numbers");
            integers[i] = std::get<long long>(parameters[i]);
            lengths[i] = 0;
            SQLBindParameter(statement, position, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                             &integers[i], 0, nullptr);
        }
    }
    check(SQLExecute(statement), SQL_HANDLE_STMT, statement, sql);

    // Columns bound to arrays of kBlockRows rows, one fetch per block, as the product reads.
    const std::size_t columns = layout.slot.size();
    SQLULEN fetchedRows = 0;
    SQLSetStmtAttr(statement, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kBlockRows), 0);
    SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, &fetchedRows, 0);
    // One array per kind, laid out column after column with room for a full block each. Every
    // column has its stretch in both arrays, though it uses only the one for its kind.
    std::vector<double> numbers(columns * kBlockRows);
    std::vector<char> textBuffers(columns * kBlockRows * static_cast<std::size_t>(kTextBytes));
    std::vector<SQLLEN> indicators(columns * kBlockRows);
    for (std::size_t c = 0; c < columns; ++c) {
        const auto position = static_cast<SQLUSMALLINT>(c + 1);
        if (layout.isText[c])
            SQLBindCol(statement, position, SQL_C_CHAR, &textBuffers[c * kBlockRows * kTextBytes],
                       static_cast<SQLLEN>(kTextBytes), &indicators[c * kBlockRows]);
        else
            SQLBindCol(statement, position, SQL_C_DOUBLE, &numbers[c * kBlockRows], 0,
                       &indicators[c * kBlockRows]);
    }
    std::vector<Row> rows;
    SQLRETURN fetched = SQL_SUCCESS;
    // Each fetch overwrites the arrays and sets fetchedRows: 600 rows come as 256, 256 and 88. The
    // rows must therefore be copied out before the next fetch.
    while (SQL_SUCCEEDED(fetched = SQLFetch(statement))) {
        for (SQLULEN r = 0; r < fetchedRows; ++r) {
            Row& row = rows.emplace_back();
            for (std::size_t c = 0; c < columns; ++c) {
                // Column 2, row 5 of the block is entry 2 * 256 + 5 = 517, and its text starts at
                // byte 517 * 96 = 49632. Nulls are marked by column number, while values go by
                // slot; a null leaves its slot as the new row had it.
                const std::size_t at = c * kBlockRows + r;
                const auto slot = static_cast<std::size_t>(layout.slot[c]);
                if (indicators[at] == SQL_NULL_DATA)
                    row.nulls.set(c);
                else if (layout.isText[c])
                    row.texts[slot].assign(&textBuffers[at * kTextBytes],
                                           static_cast<std::size_t>(indicators[at]));
                else
                    row.numbers[slot] = numbers[at];
            }
        }
    }
    // No data is the normal end of the loop; another code is a fetch that failed partway, and the
    // rows read so far are dropped with the throw.
    if (fetched != SQL_NO_DATA) check(fetched, SQL_HANDLE_STMT, statement, sql);
    return rows;
}

// The template's body is in this file, so a row type used elsewhere needs its instantiation here
// or the program does not link.
template std::vector<PlainRow>
RawOdbc::fetchRows<PlainRow>(const std::string&, const std::vector<PlainParameter>&, const PlainLayout&);
template std::vector<WideRow>
RawOdbc::fetchRows<WideRow>(const std::string&, const std::vector<PlainParameter>&, const PlainLayout&);
template std::vector<NamesRow>
RawOdbc::fetchRows<NamesRow>(const std::string&, const std::vector<PlainParameter>&, const PlainLayout&);

} // namespace tovrel::bench
