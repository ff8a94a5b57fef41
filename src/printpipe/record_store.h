#pragma once

#include "platform/db/connections.h"
#include "platform/db/db_error.h"
#include "printpipe/line_work.h"
#include "printpipe/print_record.h"

#include "platform/db/statement.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace tovrel::printpipe {

// The two tables the pipeline's records go to.
inline const QString kDesignRecordTable = QStringLiteral("ds1000000");
inline const QString kActualRecordTable = QStringLiteral("da1000000");
// The marks of the lines whose records are stored, one row per line, made when missing. It
// is the pipeline's own: the record tables that other programs read get no extra column.
inline const QString kLineMarkTable = QStringLiteral("pipeline_lines");
// What the local tables of a line whose records are stored will hold, one row per line and
// only until its tables are written: a later line's transaction removes it.
inline const QString kLineTablesTable = QStringLiteral("pipeline_line_tables");

// Print records into `table` (one of the two above): every column quoted, every value a
// parameter; `insert` returns the failure, or nothing when the row was stored. Each
// statement is prepared once: the records of one kind always have the same columns, so a
// batch line's four inserts find their statement by the table and the column names alone,
// with no statement text made. A statement that fails is dropped and prepared anew the next
// time, so that a connection the server dropped and opened again is not left with a dead
// statement.
// A line's mark, committed with its records into kLineMarkTable so that a later look tells
// whether a try that may have ended at its commit did commit, and what the line's local
// tables will hold, committed with them into kLineTablesTable: a crash before the tables
// are written leaves in the database what finishes them.
struct LineMark {
    QString id;          // the line's id; empty for none
    QString tableImages; // empty: the line changes no local table
    QString doneId;      // an earlier line whose tables are written: its images go
};

struct MarkedLine {
    bool stored = false;
    QString tableImages; // what was committed with the records
};

class RecordInserter {
public:
    explicit RecordInserter(db::Connection connection) : m_connection(std::move(connection)) {}
    [[nodiscard]] std::optional<db::DbError> insert(const QString& table, const RecordValues& record);

    // Why a line's records were not stored. `atCommit`: the failure came with the commit,
    // so a server that died then may have made it.
    struct StoreFailure {
        db::DbError error;
        bool atCommit = false;
    };
    // A line's records in one transaction: all stored, or none (the failure returned). With
    // `lookFirst` (an earlier commit of them may have been made by a server that died
    // before it answered) a record already in its table is not inserted again; it is found
    // by every value it was inserted with.
    // `countsBefore` (empty, or one per record): the rows found must be more than these.
    [[nodiscard]] std::optional<StoreFailure> storeAll(const std::vector<TableRecord>& records,
                                                       bool lookFirst,
                                                       const std::vector<qint64>& countsBefore = {},
                                                       const LineMark& mark = {});
    // Whether the records of the line with this mark are stored, and the images stored with
    // them; nullopt when the look failed.
    std::optional<MarkedLine> lookUp(const QString& mark, db::DbError* error);
    // How many rows of the table hold every value of `record`; nullopt when the look failed.
    std::optional<qint64> count(const QString& table, const RecordValues& record, db::DbError* error);

    // Lets every prepared statement go (before the connection is opened anew).
    void dropStatements() {
        m_inserts.clear();
        m_forgetImages.reset();
        m_markTableKnown = false;
    }

private:
    struct Insert {
        QString table;
        QStringList columns;
        std::unique_ptr<db::PreparedStatement> statement;
    };

    db::Connection m_connection;
    std::optional<db::DbError> ensureMarkTable();

    std::vector<Insert> m_inserts; // a handful: one per kind of record
    std::unique_ptr<db::PreparedStatement> m_forgetImages;
    bool m_markTableKnown = false;
};

} // namespace tovrel::printpipe
