#include "qc/save_log.h"

#include "platform/db/values.h"

namespace tovrel::qc {
namespace {

const QStringList kLoggedColumns = {"spare1", "spare2", "spare3", "spare4", "n28t", "n28c", "ssms1"};

} // namespace

QString savedValuesSelectSql(db::Dialect dialect) {
    QStringList columns;
    for (const QString& column : kLoggedColumns)
        columns << db::quoteIdentifier(dialect, column);
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? AND %5 = ? ORDER BY %6 DESC")
        .arg(columns.join(QStringLiteral(", ")), db::quoteIdentifier(dialect, QStringLiteral("ds1000000")),
             db::quoteIdentifier(dialect, QStringLiteral("date")),
             db::quoteIdentifier(dialect, QStringLiteral("time")),
             db::quoteIdentifier(dialect, QStringLiteral("bp")),
             db::quoteIdentifier(dialect, QStringLiteral("gubun")));
}

SavedValueChanges::SavedValueChanges(const db::Connection& qc) : m_qc(qc) {}

ChangeOutcome SavedValueChanges::before(const BatchUpdate& update) {
    const QVariantList values = update.values();
    // The update's values come first, then its condition: date, time, bp.
    const QVariantList condition = values.mid(kLoggedColumns.size());
    const bool ran = m_select ? m_select->rerun(condition)
                              : (m_select = std::make_unique<db::RowReader>(
                                     m_qc, savedValuesSelectSql(m_qc.dialect), condition))
                                    ->ok();
    db::RowReader& rows = *m_select;
    if (!ran) return {rows.error(), {}};
    if (!rows.next()) {
        const std::optional<db::DbError> error = rows.error();
        rows.finish();
        return {error, {}};
    }
    LoggedValues old;
    LoggedValues now;
    // The spares are texts; the strengths and the meter reading are numbers, which a driver
    // may hand back as text ("27.0" over psqlODBC): read them as numbers, as they were written.
    constexpr int kFirstNumber = 4;
    for (int i = 0; i < kLoggedColumns.size(); ++i) {
        const QVariant stored = i < kFirstNumber ? (rows.isNull(i) ? QVariant() : QVariant(rows.text(i)))
                                                 : db::numberVariant(rows.number(i));
        old.append({kLoggedColumns[i], stored});
        now.append({kLoggedColumns[i], values[i]});
    }
    // A read left open on SQLite would keep this connection's update from committing.
    rows.finish();
    const QString key = rowKey({{QStringLiteral("date"), update.date},
                                {QStringLiteral("time"), update.time},
                                {QStringLiteral("bp"), db::numberVariant(update.bp)}});
    return {std::nullopt, changedValues(QStringLiteral("ds1000000"), key, old, now)};
}

} // namespace tovrel::qc
