/*
 * Records changes of table values and reads them back for display. Old and new values are first
 * reduced to a common text form and compared as such, so only visible differences become log rows.
 * The change and its log rows run inside one transaction, and the commit is reached only when both
 * have succeeded. Reading filters by day and table in SQL and by row key afterwards, then turns
 * each entry into the texts of one listing line.
 */
#include "shell/change_log.h"

#include "platform/core/clock.h"
#include "platform/core/os_user.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/db/values.h"

#include <QLocale>
#include <stdexcept>

namespace tovrel {
namespace {

const QString kTable = QStringLiteral("change_log");
// Fixed width with the largest unit first, which is what makes text order equal time order. The
// result is 19 characters long, the length readTime cuts to.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The widths of the text columns (shell/schema.cpp): a longer text is cut to fit rather
// than have the change refused by the log.
constexpr int kStationWidth = 80;
constexpr int kUserWidth = 60;
constexpr int kNameWidth = 40;
constexpr int kKeyWidth = 120;
constexpr int kValueWidth = 200;

// A text already within the width comes back unchanged. The cut happens only on writing, after
// changedValues has compared the full texts, so two long values that differ past the width are
// still logged although they look alike in the log.
QString fit(const QString& text, int width) {
    return text.left(width);
}

// SQLite keeps the time as text that sorts as time does; the servers take a timestamp.
QVariant timeParameter(db::Dialect dialect, const QDateTime& at) {
    if (dialect == db::Dialect::Sqlite) return at.toString(kTimeFormat);
    return at;
}

// Takes a timestamp as it is and parses anything else as text. Cutting to 19 characters drops a
// fraction of a second; text with a T between date and time fails the first format and is read as
// ISO. Text that fits neither gives an invalid time.
QDateTime readTime(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QDateTime) return value.toDateTime();
    const QString text = db::readText(value).trimmed();
    QDateTime at = QDateTime::fromString(text.left(19), kTimeFormat);
    if (!at.isValid()) at = QDateTime::fromString(text, Qt::ISODate);
    return at;
}

QString quoted(const db::Connection& connection, const QString& name) {
    return db::quoteIdentifier(connection.dialect, name);
}

// The order is shared: writeChangeLog binds its eight values in it, and readChangeLog reads them
// back by position, from index 1 on, behind identity_column. A column added or moved here has to
// be followed in both, and in the number of placeholders.
const QStringList kColumns = {"changed_at", "station",     "os_user",   "table_name",
                              "row_key",    "column_name", "old_value", "new_value"};

} // namespace

// An empty machine name leaves the kind alone, without a dangling separator.
QString stationName(const QString& kind) {
    const QString machine = machineName();
    return machine.isEmpty() ? kind : kind + QStringLiteral(" @ ") + machine;
}

// Serves both the comparison and the stored text, so whatever is made equal here is not logged as
// a change. Null becomes an empty text: null to "" is no change, but null to 0 is one, since 0
// gives "0".
QString loggedText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // The fewest digits that still read back as the same double, so 0.1 is logged as 0.1
        // without a tail of rounding digits.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        break;
    }
    QString text = value.toString();
    // Trailing blanks go, so a value padded by a fixed-width column equals the same value
    // unpadded. Leading blanks stay and count as a difference.
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// Keys sno 7 and bno 12 give "sno=7, bno=12", in the order the caller lists them; readChangeLog
// searches this text.
QString rowKey(const LoggedValues& keys) {
    QStringList parts;
    for (const auto& [name, value] : keys)
        parts << name + u'=' + loggedText(value);
    return parts.join(QStringLiteral(", "));
}

// Walks the columns of `after` only, so one that appears just in `before` is not reported. A
// column absent from `before` counts as empty there: with an empty `before`, as for a new row,
// each value that is not blank becomes a change.
std::vector<ValueChange> changedValues(const QString& table, const QString& key, const LoggedValues& before,
                                       const LoggedValues& after) {
    std::vector<ValueChange> changes;
    for (const auto& [name, value] : after) {
        QString old;
        // Names must match exactly, case included; otherwise the old value would be logged as
        // empty.
        for (const auto& [oldName, oldValue] : before)
            if (oldName == name) old = loggedText(oldValue);
        const QString now = loggedText(value);
        if (old != now) changes.push_back({table, key, name, old, now});
    }
    return changes;
}

std::optional<db::DbError> writeChangeLog(const db::Connection& connection, const ChangeAuthor& author,
                                          std::span<const ValueChange> changes) {
    if (changes.empty()) return std::nullopt;
    // Comes after the test for an empty list, so a change that altered nothing needs no clock.
    if (!author.clock) throw std::logic_error("a change is logged with the time of a clock");
    // Read once, so that all rows of one change carry the same time.
    QDateTime at = author.clock->now();
    // Cuts the time to whole seconds, so a server's timestamp is no finer than the text SQLite
    // keeps.
    at.setTime(QTime(at.time().hour(), at.time().minute(), at.time().second()));
    QStringList columns;
    for (const QString& column : kColumns)
        columns << quoted(connection, column);
    db::PreparedStatement insert(connection,
                                 QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                                     .arg(quoted(connection, kTable), columns.join(u", ")));
    for (const ValueChange& change : changes) {
        const std::optional<db::DbError> error =
            insert.run({timeParameter(connection.dialect, at), fit(author.station, kStationWidth),
                        fit(author.user, kUserWidth), fit(change.table, kNameWidth),
                        fit(change.key, kKeyWidth), fit(change.column, kNameWidth),
                        fit(change.oldValue, kValueWidth), fit(change.newValue, kValueWidth)});
        // Rows inserted before the failing one are not undone here; that is left to the caller's
        // transaction.
        if (error) return error;
    }
    return std::nullopt;
}

// Returns nothing on success, otherwise the first error met. The change must use this same
// connection to be part of the transaction. It is not called when the transaction cannot begin,
// and both a returned error and a thrown DbException leave before the commit; other exceptions,
// such as the one for a missing clock, pass on to the caller.
std::optional<db::DbError> runLoggedChange(const db::Connection& connection, const ChangeAuthor& author,
                                           const std::function<ChangeOutcome()>& change) {
    db::Transaction transaction(connection, db::Transaction::NoThrow{});
    if (transaction.beginError()) return transaction.beginError();
    ChangeOutcome outcome;
    try {
        outcome = change();
    } catch (const db::DbException& failure) {
        return failure.error();
    }
    if (outcome.error) return outcome.error;
    if (std::optional<db::DbError> error = writeChangeLog(connection, author, outcome.changes)) return error;
    return transaction.tryCommit();
}

std::vector<ChangeLogEntry> readChangeLog(const db::Connection& connection, const ChangeLogFilter& filter) {
    // Conditions and values grow in step, because the placeholders are bound by position.
    QStringList conditions;
    QVariantList values;
    if (filter.from.isValid()) {
        conditions << quoted(connection, "changed_at") + QStringLiteral(" >= ?");
        values << timeParameter(connection.dialect, filter.from.startOfDay());
    }
    if (filter.to.isValid()) {
        // The upper bound is the start of the following day, exclusive, so an entry at 23:59:59 on
        // the last day still counts.
        conditions << quoted(connection, "changed_at") + QStringLiteral(" < ?");
        values << timeParameter(connection.dialect, filter.to.addDays(1).startOfDay());
    }
    if (!filter.table.isEmpty()) {
        conditions << quoted(connection, "table_name") + QStringLiteral(" = ?");
        values << filter.table;
    }
    QString sql = QStringLiteral("SELECT %1, %2 FROM %3")
                      .arg(
                          quoted(connection, "identity_column"),
                          [&] {
                              QStringList columns;
                              for (const QString& column : kColumns)
                                  columns << quoted(connection, column);
                              return columns.join(u", ");
                          }(),
                          quoted(connection, kTable));
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // Entries of one change share their second, so the row key settles their order and keeps it
    // the same at each reading.
    sql += QStringLiteral(" ORDER BY %1, %2")
               .arg(quoted(connection, "changed_at"), quoted(connection, "identity_column"));
    QSqlQuery query = db::execute(connection, sql, values);
    std::vector<ChangeLogEntry> entries;
    // The key is matched here, not with LIKE: the back ends differ in case and escapes.
    const QString keyPart = filter.key.trimmed();
    while (query.next()) {
        ChangeLogEntry entry;
        entry.id = db::readInt(query.value(0));
        entry.at = readTime(query.value(1));
        entry.station = db::readText(query.value(2));
        entry.user = db::readText(query.value(3));
        entry.change = {db::readText(query.value(4)), db::readText(query.value(5)),
                        db::readText(query.value(6)), db::readText(query.value(7)),
                        db::readText(query.value(8))};
        // The search finds part of a key in any case: "BNO=12" finds "sno=7, bno=12", and also
        // "bno=123".
        if (!keyPart.isEmpty() && !entry.change.key.contains(keyPart, Qt::CaseInsensitive)) continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Lists only tables that have at least one entry, so an empty log gives an empty list.
QStringList loggedTables(const db::Connection& connection) {
    QSqlQuery query =
        db::execute(connection, QStringLiteral("SELECT DISTINCT %1 FROM %2 ORDER BY %1")
                                    .arg(quoted(connection, "table_name"), quoted(connection, kTable)));
    QStringList tables;
    while (query.next())
        tables << db::readText(query.value(0));
    return tables;
}

QStringList changeLogCaptions() {
    return {QStringLiteral("일시"),    QStringLiteral("스테이션"), QStringLiteral("사용자"),
            QStringLiteral("테이블"),  QStringLiteral("키"),       QStringLiteral("항목"),
            QStringLiteral("이전 값"), QStringLiteral("새 값")};
}

// The cells follow the order of changeLogCaptions; a column added to one has to be added to the
// other at the same place.
QStringList changeLogRow(const ChangeLogEntry& entry) {
    return {entry.at.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")),
            entry.station,
            entry.user,
            entry.change.table,
            entry.change.key,
            entry.change.column,
            entry.change.oldValue,
            entry.change.newValue};
}

} // namespace tovrel
