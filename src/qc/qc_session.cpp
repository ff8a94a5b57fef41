/*
 * Runs the work behind the QC grid: loads one day's trucks from the batch records or the written
 * rows from the silo database, saves entered rows to both databases and exports rows to a
 * spreadsheet. Both queries read the item names first, because the densities among them feed the
 * row calculation, and then fill m_rows, which save and export work on later. The run state ties
 * the steps together: o_bno is 0 until a query has finished, and clickbtnval tells the save which
 * query was pressed. Failures are shown to the user in here, so callers get back just false, an
 * empty string or an incomplete result.
 */
#include "qc/qc_session.h"

#include "platform/core/clock.h"
#include "platform/core/dialogs.h"
#include "platform/core/located_error.h"
#include "platform/core/status_text.h"
#include "platform/db/connections.h"
#include "platform/db/row_reader.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/paths/drive_map.h"
#include "platform/text/date_text.h"
#include "qc/batch_row_reader.h"
#include "qc/copy_target.h"
#include "qc/current_row.h"
#include "qc/export_file_name.h"
#include "qc/export_spreadsheet.h"
#include "qc/item_names_table.h"
#include "qc/save_log.h"
#include "qc/save_selection.h"
#include "qc/truck_sum.h"
#include "qc/work_tables.h"
#include "qc/written_fill.h"
#include "shell/change_log.h"
#include "shell/connection_failure.h"
#include "shell/run_state.h"
#include "shell/schema.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace tovrel::qc {
namespace {

const QString kNoData = QStringLiteral("조회된 데이터가 없습니다.");
const QString kExportStopped = QStringLiteral("작업중지(엑셀)");
const QString kCopyIsBatchTable =
    QStringLiteral("작성데이터 사본이 배치 기록 테이블과 같은 테이블입니다.\r"
                   "저장하면 배치 기록이 지워지므로 저장하지 않습니다.\r사일로 서버 설정을 확인해주세요.");

// The query's columns, quoted, in the order the row structs read them.
QString selectList(db::Dialect dialect, const QStringList& names) {
    QStringList quoted;
    for (const QString& name : names)
        quoted.append(db::quoteIdentifier(dialect, name));
    return quoted.join(QStringLiteral(", "));
}

// The written-data copy has the day query's columns but no batch counter.
QStringList writtenColumnNames() {
    // Derived from the batch columns, so a column added or moved there changes both selects alike
    // and the shared readBatchColumns() still fits them.
    QStringList names = BatchRow::columnNames();
    names.removeAll(QStringLiteral("bcnt"));
    return names;
}

// The written rows reach the grid in pieces: the first as soon as a screenful is in, the
// next ones large enough that handing them on costs little.
constexpr std::size_t kFirstPiece = 64;
// With 20000 rows the pieces are 64, then 16384 (at row 16448), then the remaining 3552 after the
// last row is read.
constexpr std::size_t kLaterPiece = 16384;

} // namespace

QcSession::QcSession(QcContext context) : m_ctx(context) {}

// The screen writes through this reference: clickbtnval before a query, now_recno1 as the current
// row moves. saveAllowed() and finishQuery() read them back.
RunState& QcSession::state() {
    return m_ctx.state;
}

QDate QcSession::today() const {
    return m_ctx.clock.today();
}

// Starting values for a screen with nothing loaded: o_bno 0 makes save and export refuse until a
// query finishes, v_bp is the unit both queries filter by, and now_recno1 counts rows from 1.
void QcSession::screenOpened() {
    RunState& s = m_ctx.state;
    s.v_bp = 1;
    s.now_recno1 = 1;
    s.clickbtnval = 1;
    s.o_bno = 0;
    s.chk_hogi = 1;
    s.구분 = QStringLiteral("A");
    s.sdata = 1;
}

QString QcSession::clockTime() const {
    return m_ctx.clock.now().time().toString(QStringLiteral("hh:mm:ss"));
}

// Takes the date from w_date, so a query must store its date before the first status line is made.
// The phrase brings its own leading space.
QString QcSession::dateLine(const QString& phrase) const {
    return clockTime() + u' ' + dateText(m_ctx.state.w_date) + phrase;
}

// Holds the captions of the last successful readItemNames(). They are already the new ones when
// the first piece of written rows reaches the grid, since the names are read before the rows.
QStringList QcSession::spareCaptions() const {
    return {m_items.spare1, m_items.spare2, m_items.spare3, m_items.spare4};
}

// Checks the connections, tries one reconnect if any needed one is closed, and checks again.
// Success is judged by the connections being open, not by the text the reconnect returns. The silo
// side counts only when `silo` is true; callers that pass false can leave its title empty.
bool QcSession::connected(bool silo, const QString& qcTitle, const QString& siloTitle) {
    RunState& s = m_ctx.state;
    const db::Connections& connections = m_ctx.connections;
    const auto open = [&] { return connections.isOpen(s.nhnd) && (!silo || connections.isOpen(s.nhnd2)); };
    if (open()) return true;
    QString failure = m_ctx.reconnect ? m_ctx.reconnect() : QString();
    if (open()) return true;
    const bool qcDown = !connections.isOpen(s.nhnd);
    // Without a text from the reconnect, the message is built here. When both databases are down
    // the QC one is reported, and the dialog title follows the same choice.
    if (failure.isEmpty())
        failure = qcDown ? connectionFailureText(PlantDatabase::Qc, s.panbpip, s.panbpip, s.panbpdb,
                                                 db::DbError::notConnected(s.nhnd))
                         : connectionFailureText(PlantDatabase::Silo, s.panbpip2, s.panbpip2, s.panbpdb2,
                                                 db::DbError::notConnected(s.nhnd2));
    m_ctx.dialogs.message(failure, qcDown ? qcTitle : siloTitle);
    return false;
}

// Turns the optional error of a work table write into a yes or no: no error gives true, an error
// is shown first and gives false.
bool QcSession::written(const std::optional<QString>& failure) {
    if (!failure) return true;
    m_ctx.dialogs.message(*failure, QStringLiteral("작업중지(작업테이블)"), Icon::Stop);
    return false;
}

// Needs only the QC connection, even when the rows will come from the silo database. m_items is
// replaced only after a good read, so a failed one keeps the earlier names and densities.
bool QcSession::readItemNames(StatusText& status) {
    status.set(dateLine(QStringLiteral(" 일자 헤더 시도중...")));
    if (!connected(false, QStringLiteral("작업중지(헤더)"), {})) {
        status.append(dateLine(QStringLiteral(" 일자 헤더 조회 실패")));
        return false;
    }
    // The qc:: is needed: inside this member the bare name would find the member itself, not the
    // free function.
    ItemNamesRead read = qc::readItemNames(m_ctx.connections.connection(m_ctx.state.nhnd));
    if (!read.ok()) {
        m_ctx.dialogs.message(read.error->sevenLineText(), QStringLiteral("작업중지(헤더)"));
        status.append(dateLine(QStringLiteral(" 일자 헤더 조회 실패")));
        return false;
    }
    m_items = read.names;
    return true;
}

// Loads one day of one unit. Rows and o_bno are reset before anything can fail, so a query that
// stops halfway leaves nothing that could be saved or exported as if it were the new day.
bool QcSession::조회(const QDate& date, StatusText& status) {
    RunState& s = m_ctx.state;
    m_rows.clear();
    s.o_bno = 0;
    s.w_date = date;
    if (!readItemNames(status)) return false;

    status.set(dateLine(QStringLiteral(" 일자 조회 시도중...")));
    const db::Connection qc = m_ctx.connections.connection(s.nhnd);
    const QString sql =
        QStringLiteral("select %1 from ds1000000 where %2 = ? and bp = ? and gubun = 1 order by %3")
            .arg(selectList(qc.dialect, BatchRow::columnNames()),
                 db::quoteIdentifier(qc.dialect, QStringLiteral("date")),
                 db::quoteIdentifier(qc.dialect, QStringLiteral("time")));
    std::vector<BatchRow> batches;
    {
        db::RowReader reader(qc, sql, {s.w_date, s.v_bp});
        while (reader.next())
            readBatchColumns(reader, batches.emplace_back());
        // The loop ends the same way at the last row and at an error, so this check is what keeps
        // a partly read day from being summed up as a whole one.
        if (!reader.ok()) {
            batches.clear();
            m_ctx.dialogs.message(reader.error()->sevenLineText(), QStringLiteral("작업중지(1)"));
            status.append(dateLine(QStringLiteral(" 일자 조회 실패")));
            return false;
        }
    }
    if (!written(m_ctx.workTables.writeBatches(batches))) return failQuery(status);

    m_ctx.dialogs.notice(QStringLiteral("차량단위 누적 계산중...."));
    // Works from the complete batch list in time order and the densities just read, so it cannot
    // run before either is in.
    m_rows = productionTrucks(batches, m_items.densities);
    m_ctx.dialogs.notice({});
    if (!written(m_ctx.workTables.writeTrucks(m_rows))) return failQuery(status);

    finishQuery(status, dateLine(QStringLiteral(" 일자 조회 작업종료")));
    return true;
}

// The date goes into the run state but does not filter: the select takes all written rows of the
// unit. Item names come from the QC database and rows from the silo database, so both must be
// open.
bool QcSession::조회2(const QDate& date, StatusText& status, const RowPieces& shown) {
    RunState& s = m_ctx.state;
    m_rows.clear();
    s.o_bno = 0;
    s.w_date = date;
    if (!readItemNames(status)) return false;

    status.set(clockTime() + QStringLiteral("   작성데이터 조회 시도중..."));
    if (!connected(true, QStringLiteral("작업중지(헤더)"), QStringLiteral("작업중지(작성데이터)"))) {
        status.append(clockTime() + QStringLiteral(" 작성데이터 조회 실패"));
        return false;
    }
    const db::Connection silo = m_ctx.connections.connection(s.nhnd2);
    const QString rowsOfUnit =
        QStringLiteral("from %1 where bp = ? and gubun = 1").arg(writtenCopyTable(silo.dialect, s.panbpdb));
    // The newest day comes first, while the times within a day run forward.
    const QString sql = QStringLiteral("select %1 %2 order by %3 desc, %4")
                            .arg(selectList(silo.dialect, writtenColumnNames()), rowsOfUnit,
                                 db::quoteIdentifier(silo.dialect, QStringLiteral("date")),
                                 db::quoteIdentifier(silo.dialect, QStringLiteral("time")));
    {
        // Room for all rows once the first screen is shown: grown by doubling, a year of rows
        // would for a moment be held twice. A count that fails leaves the error to the select.
        const auto reserveAll = [&] {
            db::RowReader count(silo, QStringLiteral("select count(*) ") + rowsOfUnit, {s.v_bp});
            // A count that cannot be read reserves nothing, and the rows then simply grow as they
            // arrive.
            if (count.next()) m_rows.reserve(static_cast<std::size_t>(count.number(0).value_or(0)));
        };
        // Number of rows already given to `shown`; the next piece starts at this index.
        std::size_t handedOn = 0;
        const auto handOn = [&] {
            // The span is good only during the call: a later push_back or the reserve may move the
            // rows. With no callback or no new rows nothing is called.
            if (shown && handedOn < m_rows.size()) shown(std::span<const TruckRow>(m_rows).subspan(handedOn));
            handedOn = m_rows.size();
        };
        // Rows stream through the neighbour filling, which only ever needs five at a time.
        WrittenFill fill(m_items.densities, [&](TruckRow&& row) {
            m_rows.push_back(std::move(row));
            // The equality lets this branch run once, at row 64. The rows are handed on before the
            // count query, so the first screenful does not wait for it. A result of fewer than 64
            // rows never asks for the count.
            if (handedOn == 0 && m_rows.size() == kFirstPiece) {
                handOn();
                reserveAll();
            } else if (m_rows.size() - handedOn >= kLaterPiece) {
                handOn();
            }
        });
        db::RowReader reader(silo, sql, {s.v_bp}, db::Fetch::InPieces);
        db::TextPool texts; // a year of rows repeats the same codes, numbers and times
        while (reader.next()) {
            BatchRow read;
            readBatchColumns(reader, read, &texts);
            fill.add(TruckRow(std::move(read)));
        }
        // Pieces may already be on the grid by now. Clearing the rows and returning false makes
        // the screen empty its model as well.
        if (!reader.ok()) {
            m_rows.clear();
            m_ctx.dialogs.message(reader.error()->sevenLineText(), QStringLiteral("작업중지(작성데이터)"));
            status.append(clockTime() + QStringLiteral(" 작성데이터 조회 실패"));
            return false;
        }
        // The filling holds rows back while it waits for their neighbours, so it must be finished
        // before the last hand-on; otherwise the final rows would miss the grid.
        fill.finish();
        handOn();
    }
    if (!written(m_ctx.workTables.writeTrucks(m_rows))) return failQuery(status);

    finishQuery(status, clockTime() + QStringLiteral(" 작성데이터 조회 작업종료"));
    return true;
}

// For a failed work table write, whose message written() has already shown. o_bno is still 0 here,
// and the false result lets the caller return it directly.
bool QcSession::failQuery(StatusText& status) {
    m_rows.clear();
    status.append(clockTime() + QStringLiteral(" 작업 테이블 기록 실패"));
    return false;
}

// The common end of both queries. An empty result also counts as finished, so o_bno becomes 1; a
// save after it gets past saveAllowed() and ends at the message that there is nothing to save.
void QcSession::finishQuery(StatusText& status, const QString& line) {
    RunState& s = m_ctx.state;
    // The row number stays 1-based: the screen subtracts one to get the grid index.
    s.now_recno1 = restoredCurrentRow(static_cast<int>(m_rows.size()), s.now_recno1);
    s.o_bno = 1;
    status.append(line);
    if (m_rows.empty()) {
        status.append(clockTime() + u' ' + kNoData);
        return;
    }
    double volume = 0;
    // A truck without a volume adds 0: volumes of 6, none and 5.5 are reported as 3 trucks and
    // 11.50 m³.
    for (const TruckRow& row : m_rows)
        volume += row.m3.value_or(0);
    status.append(clockTime() + QStringLiteral(" 차량 %1대, 생산 %2 m³ 조회")
                                    .arg(m_rows.size())
                                    .arg(QString::number(volume, 'f', 2)));
}

// Asks only when there is unsaved input; otherwise the answer is yes without a dialog.
bool QcSession::discardAllowed(bool unsavedInput) {
    return !unsavedInput ||
           m_ctx.dialogs.ask(
               QStringLiteral("저장하지 않은 입력이 있습니다. 입력한 값을 버리고 계속하시겠습니까?"),
               QStringLiteral("입력확인"));
}

// The mode is checked before the data, so after a written query the user is told about the mode
// even if that query failed.
bool QcSession::saveAllowed() {
    if (m_ctx.state.clickbtnval == 2) {
        m_ctx.dialogs.message(QStringLiteral("작성조회 상태에서는 저장할 수 없습니다."),
                              QStringLiteral("작업중지"), Icon::Stop);
        return false;
    }
    if (m_ctx.state.o_bno == 0) {
        m_ctx.dialogs.message(kNoData, QStringLiteral("저장작업"));
        return false;
    }
    return true;
}

// Unlike saving, exporting does not look at clickbtnval, so written rows can be exported too.
bool QcSession::exportAllowed() {
    if (m_ctx.state.o_bno == 0) {
        m_ctx.dialogs.message(kNoData, QStringLiteral("인쇄작업"));
        return false;
    }
    return true;
}

// Saves the entered rows truck by truck, first to the batch records, then to the copy. The first
// failure ends the save. The result then lists the trucks finished so far, as indexes into m_rows,
// with completed still false, so the screen can mark just those as saved.
SaveResult QcSession::저장(StatusText& status) {
    RunState& s = m_ctx.state;
    SaveResult result;
    // Runs parallel to `selected`: chosen[n] is the m_rows index of selected[n]. With rows 1 and 4
    // entered it holds 1 and 4, and a failure at the second truck leaves only 1 in result.saved.
    std::vector<std::size_t> chosen;
    std::vector<TruckRow> selected;
    QStringList predictionOnly; // batch numbers of rows whose only entry is the predicted strength
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const TruckRow& row = m_rows[i];
        if (isEntered(row)) {
            chosen.push_back(i);
            selected.push_back(row);
        } else if (row.n28c && *row.n28c > 0) {
            predictionOnly.append(row.bn);
        }
    }
    // Written before the check for an empty selection, so the work table is also brought up to
    // date when nothing was entered.
    if (!written(m_ctx.workTables.writeSelection(selected))) return result;
    const QString notSaved =
        predictionOnly.isEmpty()
            ? QString()
            : clockTime() + QStringLiteral(" 예측28만 입력된 %1건은 저장하지 않음 (배치 %2): "
                                           "실험28 또는 슬럼프예측 값이 있어야 저장됩니다.")
                                .arg(predictionOnly.size())
                                .arg(predictionOnly.join(QStringLiteral(", ")));
    if (selected.empty()) {
        m_ctx.dialogs.message(QStringLiteral("저장할 데이터가 없습니다.\r입력값을 확인해주세요."),
                              QStringLiteral("작업종료"));
        if (!notSaved.isEmpty()) status.set(notSaved);
        return result;
    }
    const auto failedLine = [&](const TruckRow& truck) {
        return clockTime() + u' ' + dateText(s.w_date) + QStringLiteral(" 일자 ") + truck.bn;
    };
    // Both connections must be open before the first truck is written: a save that stops
    // halfway leaves batch records without their copy.
    if (!connected(true, QStringLiteral("작업중지(5)"), QStringLiteral("작업중지(6)"))) {
        // connected() has already shown its message; this only picks the status line that matches
        // the database that is down.
        const bool qcDown = !m_ctx.connections.isOpen(s.nhnd);
        status.append(failedLine(selected.front()) + (qcDown ? QStringLiteral(" 배치 업데이트 실패")
                                                             : QStringLiteral(" 배치 업데이트 실패(6)")));
        return result;
    }
    // Fetched after connected(), which may have reopened them.
    const db::Connection qc = m_ctx.connections.connection(s.nhnd);
    const db::Connection silo = m_ctx.connections.connection(s.nhnd2);
    const QString copy = writtenCopyTable(silo.dialect, s.panbpdb);
    // writeCopy() deletes a truck's copy before inserting it. If the copy were the batch table,
    // that delete would hit the records just updated, so this must be ruled out before the first
    // truck.
    if (writtenCopyIsBatchTable(qc, silo, copy)) {
        m_ctx.dialogs.message(kCopyIsBatchTable, QStringLiteral("작업중지(6)"), Icon::Stop);
        status.append(clockTime() + QStringLiteral(" 작성데이터 사본 설정 확인: 저장하지 않음"));
        return result;
    }
    // Prepared once for the whole save, run once per truck. The copy's delete and insert go
    // together: a failed insert must not leave the truck without the copy written before.
    // PostgreSQL runs them as one statement, atomic in autocommit and one round trip;
    // elsewhere a transaction per truck holds them together.
    const bool replaceInOne = silo.dialect == db::Dialect::PostgreSql;
    db::PreparedStatement update(qc, batchUpdateSql(qc.dialect));
    // A truck's update and its change-log entries go in one transaction on the QC side,
    // stamped with the session's clock when the run names none.
    SavedValueChanges changes(qc);
    // A copy, so filling in the clock does not change the author kept in the run state.
    ChangeAuthor author = s.changeAuthor;
    if (!author.clock) author.clock = &m_ctx.clock;
    const auto updateBatch = [&](const BatchUpdate& values) {
        return runLoggedChange(qc, author, [&] {
            ChangeOutcome outcome = changes.before(values);
            // The update runs only if the change entries gave no error, and its own error leaves
            // through the same outcome, so runLoggedChange() sees a failure of either step.
            if (!outcome.error) outcome.error = update.run(values.values());
            return outcome;
        });
    };
    // Only the statements the dialect uses are prepared: the single replace, or the delete and
    // insert pair.
    std::optional<db::PreparedStatement> replace, remove, insert;
    if (replaceInOne) {
        replace.emplace(silo, copyReplaceSql(silo.dialect, copy));
    } else {
        remove.emplace(silo, copyDeleteSql(silo.dialect, copy));
        insert.emplace(silo, copyInsertSql(silo.dialect, copy));
    }
    const auto writeCopy = [&](const SaveStatements& statements) -> std::optional<db::DbError> {
        // One joined list of values, the delete's first and then the insert's, so the combined
        // statement must take its parameters in that order.
        if (replaceInOne) return replace->run(statements.remove.values() + statements.insert.values());
        db::Transaction transaction(silo, db::Transaction::NoThrow{});
        if (transaction.beginError()) return transaction.beginError();
        std::optional<db::DbError> error = remove->run(statements.remove.values());
        if (!error) error = insert->run(statements.insert.values());
        // A commit can fail too, and its error counts as a failure of this truck's copy.
        if (!error) return transaction.tryCommit();
        transaction.rollback();
        return error;
    };

    for (std::size_t n = 0; n < selected.size(); ++n) {
        const TruckRow& truck = selected[n];
        const SaveStatements statements = saveStatements(truck, s.w_date);
        // The saved truck's unit becomes the one the next query filters by; a truck without a unit
        // leaves it unchanged.
        if (truck.bp) s.v_bp = static_cast<int>(*truck.bp);
        s.v_date = truck.date;
        status.set(clockTime() + u' ' + truck.bn + QStringLiteral(" 배치 업데이트중..."));

        if (const std::optional<db::DbError> error = updateBatch(statements.update)) {
            m_ctx.dialogs.message(error->sevenLineText(), QStringLiteral("작업중지(5)"));
            status.append(failedLine(truck) + QStringLiteral(" 배치 업데이트 실패"));
            return result;
        }
        // The batch update is already committed in the other database at this point and is not
        // taken back. The truck stays out of result.saved, so the grid does not mark it as saved.
        if (const std::optional<db::DbError> error = writeCopy(statements)) {
            m_ctx.dialogs.message(error->sevenLineText(), QStringLiteral("작업중지(6)"));
            status.append(failedLine(truck) + QStringLiteral(" 배치 업데이트 실패(6)"));
            return result;
        }
        // Reached only when both the batch record and the copy are written.
        result.saved.push_back(chosen[n]);
    }
    // Replaces the last truck's progress line; the number is padded to four places, so 7 becomes
    // three spaces and a 7.
    status.set(clockTime() + u' ' + QString::number(selected.size()).rightJustified(4) +
               QStringLiteral("건 업데이트 작업 완료."));
    if (!notSaved.isEmpty()) {
        status.append(notSaved);
        m_ctx.dialogs.message(QStringLiteral("예측28만 입력된 행은 저장하지 않았습니다: 배치 %1\r"
                                             "실험28 또는 슬럼프예측 값을 함께 입력해야 저장됩니다.")
                                  .arg(predictionOnly.join(QStringLiteral(", "))),
                              QStringLiteral("저장작업"), Icon::Information);
    }
    // Also true when rows with only a predicted strength were left out: it means that no chosen
    // truck failed.
    result.completed = true;
    return result;
}

// Exports from m_rows in either mode. Each stop handled here shows its message and returns an
// empty string.
QString QcSession::인쇄(const std::function<bool(const QString& path)>& open) {
    std::vector<TruckRow> selected;
    // This selection feeds the work table and decides whether the checks below apply. The export
    // itself is given all rows again.
    for (const qsizetype row : rowsToExport(ExportRowsOf<TruckRow>(m_rows)))
        selected.push_back(m_rows[static_cast<std::size_t>(row)]);
    if (!written(m_ctx.workTables.writeSelection(selected))) return {};
    // With nothing selected, the connection and template checks are skipped and the export call is
    // still made.
    if (!selected.empty() && !connected(false, QStringLiteral("작업중지(헤더)"), {})) return {};

    const db::Connection qc = m_ctx.connections.connection(m_ctx.state.nhnd);
    // Runs only when the export calls it, so an exception from this read surfaces inside the try
    // block below.
    const ItemNamesReader readItemNames = [qc] {
        QSqlQuery query = db::execute(qc, QStringLiteral("select * from headers"));
        return ExportTable::fromQuery(query);
    };
    const ExportFiles files{m_ctx.drives.local(kExportTemplate), m_ctx.drives.local(kExportFolder)};
    if (!selected.empty() && !QFileInfo(files.templateFile).isFile()) {
        m_ctx.dialogs.message(
            QStringLiteral("엑셀 양식 파일이 없습니다: %1\r양식 파일을 설치한 뒤 다시 시도해주세요.")
                .arg(QDir::toNativeSeparators(files.templateFile)),
            kExportStopped, Icon::Stop);
        return {};
    }
    // A missing template, a failing read of the item names or a file that cannot be
    // written stop the export with a message; the screen stays as it was.
    try {
        return exportToSpreadsheet(ExportRowsOf<TruckRow>(m_rows), readItemNames, m_ctx.state.w_date, files,
                                   m_ctx.clock, m_ctx.dialogs, open, [this](qsizetype row) {
                                       // The export asks by row index, which refers to m_rows and
                                       // not to the shorter `selected`.
                                       return m_rows[static_cast<std::size_t>(row)].moistureOrigin;
                                   });
    } catch (const db::DbException& error) {
        m_ctx.dialogs.message(error.sevenLineText(), QStringLiteral("작업중지(헤더)"));
    } catch (const LocatedError& error) {
        m_ctx.dialogs.message(error.message(), kExportStopped, Icon::Stop);
    }
    return {};
}

} // namespace tovrel::qc
