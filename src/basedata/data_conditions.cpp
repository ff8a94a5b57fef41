/*
 * Translates the two water texts of pp1 to enums and back, and commits the buffered edits of pp1
 * and etc1 along with their change-log entries. The constructor makes sure the work tables are
 * open, since pp1() and etc1() only look them up by name. storeAndCommit puts the options into the
 * buffer, compares buffers with files, writes the entries in an open QC transaction, commits pp1,
 * then etc1, and last the transaction.
 */
#include "basedata/data_conditions.h"

#include "platform/db/transaction.h"
#include "platform/localtable/dbf_file.h"
#include "platform/localtable/table.h"
#include "platform/localtable/table_error.h"
#include "shell/local_work_tables.h"

#include <QFileInfo>

namespace tovrel::basedata {

namespace {

// The changes of the current record of `table` against the same record of its file: what
// its commit would write. Local tables are logged by file name ("pp1.dbf") and record.
std::vector<ValueChange> pendingChanges(const localtable::Table& table) {
    // Read afresh from disk, because the table itself already gives the edited values. This has to
    // run before the commit: afterwards file and buffer agree and no change would be found.
    const localtable::TableData file = localtable::readDbfFile(table.path());
    // recno counts from 1 and the file's rows from 0, so record 1 is row 0.
    const int row = table.recno() - 1;
    LoggedValues before;
    LoggedValues after;
    for (int field = 0; field < table.layout().count(); ++field) {
        const QString name = table.layout().field(field).name.toLower();
        after.append({name, table.value(field)});
        // A record beyond the file's last row has no earlier values; each field is then compared
        // with a null one.
        before.append({name, row < file.rowCount() ? file.value(row, field) : QVariant()});
    }
    const QString name = QFileInfo(table.path()).completeBaseName().toLower() + QStringLiteral(".dbf");
    return changedValues(name, rowKey({{QStringLiteral("recno"), table.recno()}}), before, after);
}

// The entries in a transaction of their own, committed at once.
std::optional<db::DbError> logNow(const db::Connection& qc, const ChangeAuthor& author,
                                  const std::vector<ValueChange>& changes) {
    db::Transaction transaction(qc, db::Transaction::NoThrow{});
    if (transaction.beginError()) return transaction.beginError();
    // Leaving here without tryCommit lets the transaction roll back what was written so far.
    if (std::optional<db::DbError> error = writeChangeLog(qc, author, changes)) return error;
    return transaction.tryCommit();
}

} // namespace

WaterOptions waterOptionsFrom(const QString& wqc, const QString& w1w2) {
    WaterOptions options;
    options.source = wqc == u"QC" ? WaterSource::Qc : WaterSource::Water1;
    QString scale = w1w2;
    // Only trailing blanks go: "W1   " becomes "W1", while " W1" matches none of the three and
    // leaves the scale at None.
    while (scale.endsWith(u' '))
        scale.chop(1);
    if (scale == u"W1/W2")
        options.scale = CorrectionScale::W1W2;
    else if (scale == u"W1")
        options.scale = CorrectionScale::W1;
    else if (scale == u"W2")
        options.scale = CorrectionScale::W2;
    return options;
}

QString storedWaterSource(WaterSource source) {
    return source == WaterSource::Water1 ? QStringLiteral("W1") : QStringLiteral("QC");
}

QString storedCorrectionScale(CorrectionScale scale) {
    switch (scale) {
    case CorrectionScale::W1W2:
        return QStringLiteral("W1/W2");
    case CorrectionScale::W1:
        return QStringLiteral("W1");
    case CorrectionScale::W2:
    // None shares W2's text, so a record whose text matched no scale holds "W2" after an exit
    // without a choice.
    case CorrectionScale::None:
        break;
    }
    return QStringLiteral("W2");
}

DataConditions::DataConditions(localtable::LocalTables& tables, RunState& state, const WorkFolder& work)
    : m_tables(tables) {
    ensureLocalWorkTables(tables, state, work);
}

localtable::Table& DataConditions::pp1() {
    localtable::Table& table = m_tables.at(QStringLiteral("pp1"));
    table.first();
    return table;
}

localtable::Table& DataConditions::etc1() {
    localtable::Table& table = m_tables.at(QStringLiteral("etc1"));
    // Unlike pp1(), this keeps the record the table stands on and moves only when it is past the
    // end.
    if (table.eof()) table.first();
    return table;
}

WaterOptions DataConditions::options() {
    localtable::Table& table = pp1();
    return waterOptionsFrom(table.text(u"wqc"), table.text(u"w1w2"));
}

DataConditions::Commit DataConditions::storeAndCommit(const WaterOptions& options, const db::Connection& qc,
                                                      const ChangeAuthor& author) {
    localtable::Table& pp = pp1();
    pp.setValue(u"wqc", storedWaterSource(options.source));
    pp.setValue(u"w1w2", storedCorrectionScale(options.scale)); // the field pads it with blanks
    localtable::Table& etc = etc1();
    // Both lists are taken before either commit. pp1's is also kept apart, because it is logged
    // alone when etc1 fails after pp1 is written.
    const std::vector<ValueChange> ppChanges = pendingChanges(pp);
    std::vector<ValueChange> changes = ppChanges;
    for (ValueChange& change : pendingChanges(etc))
        changes.push_back(std::move(change));
    // With nothing to log, no transaction is begun.
    if (changes.empty()) {
        pp.commit();
        etc.commit();
        return {};
    }

    db::Transaction log(qc, db::Transaction::NoThrow{});
    if (log.beginError()) return {Saved::NotLogged, log.beginError()};
    if (std::optional<db::DbError> error = writeChangeLog(qc, author, changes))
        return {Saved::NotLogged, error};
    pp.commit(); // a conflict throws, and the entries are rolled back with the transaction
    try {
        etc.commit();
    } catch (const localtable::TableError& error) {
        // pp1 is in its file already: its entries stand, etc1's go.
        log.rollback();
        // The result is dropped because the conflict is rethrown to the caller in either case.
        if (error.kind() == localtable::TableErrorKind::Conflict && !ppChanges.empty())
            (void)logNow(qc, author, ppChanges);
        throw;
    }
    // Both files are written by now, so a failure here can only be reported, not undone.
    if (std::optional<db::DbError> error = log.tryCommit()) return {Saved::LogNotCommitted, error};
    return {};
}

void DataConditions::revert() {
    m_tables.at(QStringLiteral("pp1")).revert();
    m_tables.at(QStringLiteral("etc1")).revert();
}

} // namespace tovrel::basedata
