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

SavedValueChanges::SavedValueChanges(const db::Connection& qc)
    : m_select(qc, savedValuesSelectSql(qc.dialect)) {}

ChangeOutcome SavedValueChanges::before(const BatchUpdate& update) {
    const QVariantList values = update.values();
    // The update's values come first, then its condition: date, time, bp.
    const QVariantList condition = values.mid(kLoggedColumns.size());
    if (std::optional<db::DbError> error = m_select.run(condition)) return {error, {}};
    QSqlQuery& rows = m_select.rows();
    if (!rows.next()) {
        rows.finish();
        return {};
    }
    LoggedValues old;
    LoggedValues now;
    // The spares are texts; the strengths and the meter reading are numbers, which a driver
    // may hand back as text ("27.0" over psqlODBC): read them as numbers, as they were written.
    constexpr int kFirstNumber = 4;
    for (int i = 0; i < kLoggedColumns.size(); ++i) {
        const QVariant stored = rows.value(i);
        old.append({kLoggedColumns[i],
                    i < kFirstNumber ? stored : db::numberVariant(db::readOptionalDouble(stored))});
        now.append({kLoggedColumns[i], values[i]});
    }
    rows.finish();
    const QString key = rowKey({{QStringLiteral("date"), update.date},
                                {QStringLiteral("time"), update.time},
                                {QStringLiteral("bp"), db::numberVariant(update.bp)}});
    return {std::nullopt, changedValues(QStringLiteral("ds1000000"), key, old, now)};
}

} // namespace tovrel::qc
