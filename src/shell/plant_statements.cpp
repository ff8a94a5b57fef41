/*
 * Builds the SQL fragments and parameter lists for tables keyed by corporation and plant, and runs
 * inserts, counts and repeated selects with them. Marks and values are matched by position alone,
 * so plantCondition, plantKey and insertPlantRow all keep corporation before plant. PlantQuery
 * holds on to its reader between runs and drops it after a failure.
 */
#include "shell/plant_statements.h"

#include "platform/db/values.h"
#include "shell/run_state.h"

namespace tovrel {

QString plantCondition(db::Dialect dialect) {
    return QStringLiteral("%1 = ? AND %2 = ?")
        .arg(db::quoteIdentifier(dialect, QStringLiteral("법인코드")),
             db::quoteIdentifier(dialect, QStringLiteral("공장코드")));
}

QVariantList plantKey(const RunState& state) {
    // Same order as the two marks in plantCondition; swapping one side would silently select
    // another plant's rows or none.
    return {state.V_법인코드, state.V_공장코드};
}

QString columnList(db::Dialect dialect, const QStringList& names) {
    QStringList quoted;
    for (const QString& name : names)
        quoted << db::quoteIdentifier(dialect, name);
    return quoted.join(QStringLiteral(", "));
}

QString assignmentList(db::Dialect dialect, const QStringList& names) {
    QStringList assignments;
    for (const QString& name : names)
        assignments << db::quoteIdentifier(dialect, name) + QStringLiteral(" = ?");
    return assignments.join(QStringLiteral(", "));
}

// A count of 3 gives "?, ?, ?"; zero gives an empty string.
QString placeholders(qsizetype count) {
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

db::StatementResult insertPlantRow(const db::Connection& connection, const RunState& state,
                                   const QString& table, const QStringList& columns,
                                   const QVariantList& values) {
    // The key columns lead because plantKey leads the values below. `values` must hold one entry
    // for each of `columns`, in the same order.
    const QStringList allColumns =
        QStringList{QStringLiteral("법인코드"), QStringLiteral("공장코드")} + columns;
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(db::quoteIdentifier(connection.dialect, table),
                                 columnList(connection.dialect, allColumns), placeholders(allColumns.size()));
    return db::tryExecute(connection, sql, plantKey(state) + values);
}

PlantQuery::PlantQuery(db::Connection connection, QString sql)
    : m_connection(std::move(connection)), m_sql(std::move(sql)) {}

PlantQuery::~PlantQuery() = default;
PlantQuery::PlantQuery(PlantQuery&&) noexcept = default;
PlantQuery& PlantQuery::operator=(PlantQuery&&) noexcept = default;

void PlantQuery::read(const QVariantList& parameters, const std::function<bool(const db::RowReader&)>& row,
                      std::source_location where) {
    // The reader is stored before its state is tested, so that failed() can take the error from it
    // on a first run too.
    const bool ran =
        m_reader ? m_reader->rerun(parameters)
                 : (m_reader = std::make_unique<db::RowReader>(m_connection, m_sql, parameters))->ok();
    const auto failed = [&] {
        // The error is copied out before the reset destroys the reader that holds it. With the
        // reader gone, the next read prepares the statement anew.
        const db::DbError error = *m_reader->error();
        m_reader.reset();
        throw db::DbException(error, m_sql, where);
    };
    if (!ran) failed();
    // An unfinished select would hold its read open (and on SQLite keep the writes of the
    // same connection from committing) until the next run.
    try {
        while (m_reader->next() && row(*m_reader)) {
        }
    } catch (...) {
        // An exception from `row` is not a failure of the statement, so the reader is finished but
        // kept for the next run.
        m_reader->finish();
        throw;
    }
    // The loop ends alike on the last row, on a refusal by `row` and on a failed fetch; only this
    // test tells the failure apart.
    if (!m_reader->ok()) failed();
    m_reader->finish();
}

int countPlantRows(const db::Connection& connection, const RunState& state, const QString& table) {
    QSqlQuery query = db::execute(
        connection,
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
            .arg(db::quoteIdentifier(connection.dialect, table), plantCondition(connection.dialect)),
        plantKey(state));
    return query.next() ? db::readInt(query.value(0)) : 0;
}

} // namespace tovrel
