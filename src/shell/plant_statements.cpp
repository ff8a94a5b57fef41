#include "shell/plant_statements.h"

#include "platform/db/values.h"
#include "shell/run_state.h"

namespace tovrel {

QString plantCondition(db::Dialect dialect) {
    return QStringLiteral("%1 = ? AND %2 = ?")
        .arg(db::quoteIdentifier(dialect, QStringLiteral("법인코드")),
             db::quoteIdentifier(dialect, QStringLiteral("공장코드")));
}

QVariantList plantKey(const RunState& state) { return {state.V_법인코드, state.V_공장코드}; }

QString columnList(db::Dialect dialect, const QStringList& names) {
    QStringList quoted;
    for (const QString& name : names) quoted << db::quoteIdentifier(dialect, name);
    return quoted.join(QStringLiteral(", "));
}

QString assignmentList(db::Dialect dialect, const QStringList& names) {
    QStringList assignments;
    for (const QString& name : names) assignments << db::quoteIdentifier(dialect, name) + QStringLiteral(" = ?");
    return assignments.join(QStringLiteral(", "));
}

QString placeholders(qsizetype count) {
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i) marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

db::StatementResult insertPlantRow(const db::Connection& connection, const RunState& state, const QString& table,
                                   const QStringList& columns, const QVariantList& values) {
    const QStringList allColumns = QStringList{QStringLiteral("법인코드"), QStringLiteral("공장코드")} + columns;
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(db::quoteIdentifier(connection.dialect, table),
                                 columnList(connection.dialect, allColumns), placeholders(allColumns.size()));
    return db::tryExecute(connection, sql, plantKey(state) + values);
}

int countPlantRows(const db::Connection& connection, const RunState& state, const QString& table) {
    QSqlQuery query = db::execute(connection,
                                  QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                      .arg(db::quoteIdentifier(connection.dialect, table),
                                           plantCondition(connection.dialect)),
                                  plantKey(state));
    return query.next() ? db::readInt(query.value(0)) : 0;
}

} // namespace tovrel
