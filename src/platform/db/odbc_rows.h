#pragma once

#include "platform/db/db_error.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

namespace tovrel::db::odbc {

// A select's rows read straight through the ODBC API on a connection that QODBC opened,
// without a QVariant per value: the parameters are bound once, the result columns are
// bound to buffers that take a block of rows per fetch (numbers as doubles, dates as date
// structs, texts as UTF-16). Columns too wide for a buffer are read row by row with
// SQLGetData.
//
// With `inPieces` on psqlODBC, the select runs as a cursor in a transaction of its own and
// its rows come over a piece at a time: the first rows are here long before the server has
// sent the last, and the driver never holds the whole result (it reads whole results
// before handing over the first row). Nothing else may run on the connection meanwhile.
class BoundRows {
public:
    // `connectionHandle` is the HDBC, `handle` the connection's number for the error text.
    BoundRows(void* connectionHandle, int handle, const QString& sql, const QVariantList& parameters,
              bool inPieces);
    // A statement that runs only through rerun(): prepared at its first run (a write, or a
    // select whose columns are bound after that run).
    struct PreparedOnly {};
    BoundRows(void* connectionHandle, int handle, const QString& sql, PreparedOnly);
    ~BoundRows();
    BoundRows(const BoundRows&) = delete;
    BoundRows& operator=(const BoundRows&) = delete;

    // Runs the statement again with new `parameters`, prepared on the server at the first
    // rerun and kept: a select's columns stay bound, so nothing is parsed, planned or
    // described again. Not for reads in pieces. False when it did not run (error() says why).
    bool rerun(const QVariantList& parameters);

    // Lets the rows go; rerun() reads again.
    void close();

    const std::optional<DbError>& error() const;
    int columnCount() const;
    QString columnName(int column) const;
    // The next row; false after the last one or on a failure (error() then says why).
    bool next();

    bool isNull(int column) const;
    std::optional<double> number(int column) const;
    QString text(int column) const;
    QDate date(int column) const;

private:
    struct State;
    std::unique_ptr<State> m;
};

} // namespace tovrel::db::odbc
