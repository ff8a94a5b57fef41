#include "printpipe/record_store.h"

#include "platform/db/dialect.h"
#include "platform/db/statement.h"

#include <QStringList>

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

} // namespace

std::optional<db::DbError> RecordInserter::insert(const QString& table, const RecordValues& record) {
    const QString sql = insertSql(m_connection.dialect, table, record);
    auto found = m_statements.find(sql);
    if (found == m_statements.end())
        found = m_statements.emplace(sql, std::make_unique<db::PreparedStatement>(m_connection, sql)).first;
    std::optional<db::DbError> error = found->second->run(valuesOf(record));
    if (error) m_statements.erase(found);
    return error;
}

} // namespace tovrel::printpipe
