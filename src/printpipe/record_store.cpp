#include "printpipe/record_store.h"

#include "platform/db/dialect.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QStringList>
#include <algorithm>

namespace tovrel::printpipe {

namespace {

QString insertSql(db::Dialect dialect, const QString& table, const RecordValues& record) {
    QStringList columns;
    QStringList marks;
    for (const auto& column : record) {
        columns << db::quoteIdentifier(dialect, column.first);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(db::quoteIdentifier(dialect, table), columns.join(u", "), marks.join(u", "));
}

QVariantList valuesOf(const RecordValues& record) {
    QVariantList values;
    values.reserve(record.size());
    for (const auto& column : record)
        values << column.second;
    return values;
}

bool sameColumns(const QStringList& columns, const RecordValues& record) {
    if (columns.size() != record.size()) return false;
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i] != record[i].first) return false;
    return true;
}

// A number read back from the server may differ from the one sent in its last binary
// digits (drivers pass parameters as text); the amounts carry at most a few decimals.
constexpr double kSameAmount = 0.0005;

} // namespace

std::optional<qint64> RecordInserter::count(const QString& table, const RecordValues& record,
                                            db::DbError* error) {
    const db::Dialect dialect = m_connection.dialect;
    QStringList conditions;
    QVariantList values;
    for (const auto& [name, value] : record) {
        const QString column = db::quoteIdentifier(dialect, name);
        if (value.isNull()) {
            conditions << column + QStringLiteral(" IS NULL");
        } else if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QDate) {
            conditions << column + QStringLiteral(" = ?");
            values << value;
        } else {
            conditions << QStringLiteral("%1 BETWEEN ? AND ?").arg(column);
            values << value.toDouble() - kSameAmount << value.toDouble() + kSameAmount;
        }
    }
    db::StatementResult found =
        db::tryExecute(m_connection,
                       QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                           .arg(db::quoteIdentifier(dialect, table), conditions.join(u" AND ")),
                       values);
    if (!found.ok()) {
        if (error) *error = *found.error;
        return std::nullopt;
    }
    return found.query.next() ? found.query.value(0).toLongLong() : 0;
}

std::optional<db::DbError> RecordInserter::ensureMarkTable() {
    if (m_markTableKnown) return std::nullopt;
    for (const QString& sql :
         {QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (line_id VARCHAR(40) PRIMARY KEY)")
              .arg(db::quoteIdentifier(m_connection.dialect, kLineMarkTable)),
          QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (line_id VARCHAR(40) PRIMARY KEY, images TEXT)")
              .arg(db::quoteIdentifier(m_connection.dialect, kLineTablesTable))}) {
        const db::StatementResult made = db::tryExecute(m_connection, sql);
        if (!made.ok()) return made.error;
    }
    m_markTableKnown = true;
    return std::nullopt;
}

std::optional<MarkedLine> RecordInserter::lookUp(const QString& mark, db::DbError* error) {
    if (std::optional<db::DbError> failed = ensureMarkTable()) {
        if (error) *error = *failed;
        return std::nullopt;
    }
    MarkedLine line;
    for (const QString& table : {kLineMarkTable, kLineTablesTable}) {
        db::StatementResult found = db::tryExecute(
            m_connection,
            QStringLiteral("SELECT %1 FROM %2 WHERE line_id = ?")
                .arg(table == kLineMarkTable ? QStringLiteral("line_id") : QStringLiteral("images"),
                     db::quoteIdentifier(m_connection.dialect, table)),
            {mark});
        if (!found.ok()) {
            if (error) *error = *found.error;
            return std::nullopt;
        }
        if (!found.query.next()) break;
        if (table == kLineMarkTable)
            line.stored = true;
        else
            line.tableImages = found.query.value(0).toString();
    }
    return line;
}

std::optional<RecordInserter::StoreFailure> RecordInserter::storeAll(const std::vector<TableRecord>& records,
                                                                     bool lookFirst,
                                                                     const std::vector<qint64>& countsBefore,
                                                                     const LineMark& mark) {
    if (records.empty()) return std::nullopt;
    bool committing = false;
    try {
        if (!mark.id.isEmpty())
            if (std::optional<db::DbError> error = ensureMarkTable()) return StoreFailure{*error};
        db::Transaction transaction(m_connection);
        // The mark is the key of its table: records of a line stored twice would be refused.
        if (!mark.id.isEmpty())
            if (std::optional<db::DbError> failed =
                    insert(kLineMarkTable, {{QStringLiteral("line_id"), mark.id}}))
                return StoreFailure{*failed};
        if (!mark.id.isEmpty() && !mark.tableImages.isEmpty())
            if (std::optional<db::DbError> failed =
                    insert(kLineTablesTable, {{QStringLiteral("line_id"), mark.id},
                                              {QStringLiteral("images"), mark.tableImages}}))
                return StoreFailure{*failed};
        if (!mark.doneId.isEmpty()) {
            if (!m_forgetImages)
                m_forgetImages = std::make_unique<db::PreparedStatement>(
                    m_connection, QStringLiteral("DELETE FROM %1 WHERE line_id = ?")
                                      .arg(db::quoteIdentifier(m_connection.dialect, kLineTablesTable)));
            if (std::optional<db::DbError> failed = m_forgetImages->run({mark.doneId})) {
                m_forgetImages.reset();
                return StoreFailure{*failed};
            }
        }
        for (std::size_t i = 0; i < records.size(); ++i) {
            const TableRecord& record = records[i];
            if (lookFirst) {
                db::DbError error;
                const std::optional<qint64> found = count(record.table, record.values, &error);
                if (!found) return StoreFailure{error};
                if (*found > (i < countsBefore.size() ? countsBefore[i] : 0)) continue;
            }
            if (std::optional<db::DbError> error = insert(record.table, record.values))
                return StoreFailure{*error};
        }
        committing = true;
        transaction.commit();
    } catch (const db::DbException& failure) {
        return StoreFailure{failure.error(), committing};
    }
    return std::nullopt;
}

std::optional<db::DbError> RecordInserter::insert(const QString& table, const RecordValues& record) {
    auto found = std::find_if(m_inserts.begin(), m_inserts.end(), [&](const Insert& insert) {
        return insert.table == table && sameColumns(insert.columns, record);
    });
    if (found == m_inserts.end()) {
        QStringList columns;
        for (const auto& column : record)
            columns << column.first;
        auto statement = std::make_unique<db::PreparedStatement>(
            m_connection, insertSql(m_connection.dialect, table, record));
        found = m_inserts.insert(m_inserts.end(), Insert{table, std::move(columns), std::move(statement)});
    }
    std::optional<db::DbError> error = found->statement->run(valuesOf(record));
    if (error) m_inserts.erase(found);
    return error;
}

} // namespace tovrel::printpipe
