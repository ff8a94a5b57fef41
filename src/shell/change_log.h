#pragma once

#include "platform/db/connections.h"
#include "platform/db/db_error.h"
#include "shell/change_author.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace tovrel {

// The record of who changed the plant's data: one row of change_log in the QC database per
// changed value. Audits (KS, ISO 9001) ask who changed a mix design, a tolerance, the print
// mode or a 28-day strength, and when; the entries are written in the same transaction as
// the change, so a change never stands without its entry nor an entry without its change.
// Nothing in the program updates or deletes a logged entry.

// The station name for the log: the station kind and the machine ("QC @ office-pc").
QString stationName(const QString& kind);

// One changed value: the table (a server table by its name, a local table with ".dbf"),
// the row's key, the column, and the value before and after as text (empty: none, as on
// a new or deleted row).
struct ValueChange {
    QString table;
    QString key;
    QString column;
    QString oldValue;
    QString newValue;
    bool operator==(const ValueChange&) const = default;
};

// A logged entry: the change with its time, station and user.
struct ChangeLogEntry {
    int id = 0;
    QDateTime at;
    QString station;
    QString user;
    ValueChange change;
};

// Values of a row under their column names, as the plant tables give them.
using LoggedValues = QList<std::pair<QString, QVariant>>;

// A value as the log shows it: numbers in their shortest exact form (2.85, 45), texts with
// their trailing blanks dropped, null or invalid as empty.
QString loggedText(const QVariant& value);
// The key of a row from its key columns: "msx=001, code=12".
QString rowKey(const LoggedValues& keys);
// One change per column of `after` whose logged text differs from the same column's in
// `before` (a column missing from `before` counts as empty), in the order of `after`.
std::vector<ValueChange> changedValues(const QString& table, const QString& key, const LoggedValues& before,
                                       const LoggedValues& after);

// Inserts the entries, stamped by `author`, on `connection` (in the caller's transaction).
[[nodiscard]] std::optional<db::DbError> writeChangeLog(const db::Connection& connection,
                                                        const ChangeAuthor& author,
                                                        std::span<const ValueChange> changes);

// What a change made: its failure, or the values it changed.
struct ChangeOutcome {
    std::optional<db::DbError> error;
    std::vector<ValueChange> changes;
};

// Runs `change` (which reads the old values, writes, and says what changed) and its log
// entries in one transaction on the QC connection: a failure anywhere, the commit's
// included, rolls both back and is returned. A read that throws DbException inside is
// returned as the failure too.
[[nodiscard]] std::optional<db::DbError> runLoggedChange(const db::Connection& connection,
                                                         const ChangeAuthor& author,
                                                         const std::function<ChangeOutcome()>& change);

// The log's rows wanted: days from … to (inclusive; invalid: open), a table, and a text
// the key contains (empty: any).
struct ChangeLogFilter {
    QDate from;
    QDate to;
    QString table;
    QString key;
};

// The entries of the filter, oldest first. Throws DbException when they cannot be read.
std::vector<ChangeLogEntry> readChangeLog(const db::Connection& connection, const ChangeLogFilter& filter);
// The tables that have entries, by name.
QStringList loggedTables(const db::Connection& connection);

// The captions of the log's columns, in the order of changeLogRow.
QStringList changeLogCaptions();
// An entry as the log window, the export and the command show it.
QStringList changeLogRow(const ChangeLogEntry& entry);

} // namespace tovrel
