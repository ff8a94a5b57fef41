#include "printpipe/record_store.h"

#include "platform/db/dialect.h"
#include "platform/db/statement.h"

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
    for (const auto& column : record) values << column.second;
    return values;
}

bool sameColumns(const QStringList& columns, const RecordValues& record) {
    if (columns.size() != record.size()) return false;
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i] != record[i].first) return false;
    return true;
}

} // namespace

std::optional<db::DbError> RecordInserter::insert(const QString& table, const RecordValues& record) {
    auto found = std::find_if(m_inserts.begin(), m_inserts.end(), [&](const Insert& insert) {
        return insert.table == table && sameColumns(insert.columns, record);
    });
    if (found == m_inserts.end()) {
        QStringList columns;
        for (const auto& column : record) columns << column.first;
        auto statement =
            std::make_unique<db::PreparedStatement>(m_connection, insertSql(m_connection.dialect, table, record));
        found = m_inserts.insert(m_inserts.end(), Insert{table, std::move(columns), std::move(statement)});
    }
    std::optional<db::DbError> error = found->statement->run(valuesOf(record));
    if (error) m_inserts.erase(found);
    return error;
}

} // namespace tovrel::printpipe
