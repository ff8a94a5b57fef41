/*
 * Moves the item names and densities between the table headers and an ItemNames, driven in both
 * directions by the same column lists. Reading matches the columns the table has against those
 * lists, whereas saving names all listed columns in one UPDATE and falls back to an INSERT with
 * the same columns and values when no row was changed. Both functions hand a database error back
 * as a value for the caller to report.
 */
#include "qc/item_names_table.h"

#include "platform/db/row_reader.h"
#include "platform/db/statement.h"

#include <QStringList>

namespace tovrel::qc {

// The row is read by column name: a plant's table may lack some of the columns, have others
// besides, and spell them in either case. A null or unreadable density reads as 0.
ItemNamesRead readItemNames(const db::Connection& qc) {
    ItemNamesRead read;
    // Naming the columns here would make the statement fail on a table that lacks one of them.
    db::RowReader reader(qc, QStringLiteral("select * from headers"));
    // A false result covers both a failed query and a table without rows; the reader's error tells
    // them apart. An empty table thus returns default names with ok() true.
    if (!reader.next()) {
        read.error = reader.error();
        return read;
    }
    const auto named = [](const QString& column, const char* name) {
        return column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    ItemNames& names = read.names;
    for (int c = 0; c < reader.columnCount(); ++c) {
        const QString column = reader.columnName(c);
        for (const auto& [name, member] : ItemNames::nameColumns())
            if (named(column, name)) names.*member = reader.text(c);
        for (const auto& [name, member] : ItemNames::densityColumns())
            if (named(column, name)) names.densities.*member = reader.number(c).value_or(0);
    }
    return read;
}

// The placeholders are positional, so columns and values must be appended in step: 17 names, then
// 3 densities, 20 entries in both lists.
std::optional<db::DbError> saveItemNames(const db::Connection& qc, const ItemNames& names) {
    QStringList columns;
    QVariantList values;
    for (const auto& [column, member] : ItemNames::nameColumns()) {
        columns.append(db::quoteIdentifier(qc.dialect, QString::fromLatin1(column)));
        values.append((names.*member).trimmed());
    }
    for (const auto& [column, member] : ItemNames::densityColumns()) {
        columns.append(db::quoteIdentifier(qc.dialect, QString::fromLatin1(column)));
        values.append(names.densities.*member);
    }
    const QString table = db::quoteIdentifier(qc.dialect, QStringLiteral("headers"));
    // The join puts the marker between the columns and the last one is added by hand: a and b
    // become "a = ?, b = ?".
    const db::StatementResult update =
        db::tryExecute(qc,
                       QStringLiteral("UPDATE %1 SET %2")
                           .arg(table, columns.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?")),
                       values);
    // One return serves two outcomes: a failed update gives its error, and one that changed rows
    // gives an empty optional.
    if (!update.ok() || update.query.numRowsAffected() > 0) return update.error;
    // An update that changed nothing found no row to change: the names go into a new one.
    const QString markers = QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    const db::StatementResult insert =
        db::tryExecute(qc,
                       QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table, columns.join(QStringLiteral(", ")), markers),
                       values);
    if (!insert.ok()) return insert.error;
    // Without exactly one inserted row an error is built by hand, so the caller does not announce
    // a save that stored nothing.
    if (insert.query.numRowsAffected() == 1) return std::nullopt;
    db::DbError nothing;
    nothing.number = db::DbError::Statement;
    nothing.message = QStringLiteral("headers 테이블에 항목명이 저장되지 않았습니다 (바뀐 행 없음)");
    nothing.connectionHandle = qc.handle;
    return nothing;
}

} // namespace tovrel::qc
