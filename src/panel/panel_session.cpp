/*
 * Loads one work date's panel rows for the screen's two pages and gathers the tables of the
 * error-rate print. Both page loads go through loadDay, which reconnects, reads and joins the
 * rows; the load then sums them and keeps the result in the session, page 2 also writing local
 * tables. RunState supplies the unit and connection and receives the totals. Each page's result is
 * emptied before its load, so a failure never leaves the previous day's rows showing.
 */
#include "panel/panel_session.h"

#include "panel/collectors.h"

#include "panel/day_records.h"
#include "panel/load_summary.h"
#include "platform/core/clock.h"
#include "platform/core/dialogs.h"
#include "platform/core/status_text.h"
#include "platform/db/connections.h"
#include "platform/localtable/table.h"
#include "platform/localtable/table_error.h"
#include "platform/paths/work_folder.h"
#include "platform/text/date_text.h"
#include "shell/run_state.h"

namespace tovrel::panel {
namespace {

const QString kBatchTable = QStringLiteral("ds1000000");
const QString kServerNotice = QStringLiteral("서버접속중...");
const QString kQueryNotice = QStringLiteral("데이터 쿼리중...");
const QString kSumNotice = QStringLiteral("설정/계량/오차 합산 계산중");
const QString kUnitNotice = QStringLiteral("단위 계산중...");

} // namespace

// The unit is padded to two places after the separating space, so unit 1 follows the system name
// after two blanks and unit 12 after one.
QString panelCaption(const QString& company, const QString& system, int unit) {
    return company + u' ' + system + u' ' + QStringLiteral("%1").arg(unit, 2) + QStringLiteral("호기");
}

PanelSession::PanelSession(PanelContext context) : m_ctx(std::move(context)) {}

RunState& PanelSession::state() {
    return m_ctx.state;
}

QDate PanelSession::today() const {
    return m_ctx.clock.today();
}

QString PanelSession::tablePath(const QString& table) const {
    return m_ctx.work.path(table);
}

// Each phrase brings its own leading space, since the date is joined straight to it. The date is
// the run's w_date, which loadDay sets before a read can fail.
QString PanelSession::statusLine(const QString& phrase) const {
    return m_ctx.clock.now().time().toString(QStringLiteral("hh:mm:ss")) + u' ' +
           dateText(m_ctx.state.w_date) + phrase;
}

// What both pages share: a fresh connection, the two reads, the join.
PanelSession::Day PanelSession::loadDay(const QDate& workDate, const QString& kind, StatusText& status) {
    RunState& s = m_ctx.state;
    s.w_date = workDate;
    s.구분 = kind;
    Day day;
    m_ctx.dialogs.notice(kServerNotice);
    m_ctx.reconnect();
    // connck and nhnd1 count only after the reconnect, which opens the connections anew. A failed
    // connection has already shown its message, so only the notice is taken down and ok stays
    // false.
    if (s.connck != 0) {
        m_ctx.dialogs.notice({});
        return day;
    }
    m_ctx.betweenSteps();
    m_ctx.dialogs.notice(kQueryNotice);
    JoinedDay read = readJoinedDay(m_ctx.connections.connection(s.nhnd1), kBatchTable, workDate, s.v_bp, {},
                                   m_ctx.betweenSteps);
    m_ctx.betweenSteps();
    if (!read.ok()) {
        m_ctx.dialogs.notice({});
        status.set(statusLine(read.failed == JoinedDay::Failed::Weighed
                                  ? QStringLiteral(" 일자 계량 데이터 읽기 실패")
                                  : QStringLiteral(" 일자 설정 데이터 읽기 실패")));
        return day;
    }
    day.ok = true;
    day.joined = std::move(read.rows);
    return day;
}

// Tables are written in the order given and the first failure stops the rest; those written before
// it stay on disk.
bool PanelSession::writeTables(std::initializer_list<std::pair<QString, const localtable::TableData*>> tables,
                               StatusText& status) {
    for (const auto& [name, data] : tables) {
        try {
            localtable::writeTable(tablePath(name), *data, {}, &m_ctx.clock);
        } catch (const localtable::TableError& error) {
            m_ctx.dialogs.notice({});
            m_ctx.dialogs.message(name + QStringLiteral(" 테이블을 쓸 수 없습니다.\r") + error.message(),
                                  QStringLiteral("작업중지"), Icon::Stop);
            status.set(statusLine(u' ' + name + QStringLiteral(" 쓰기 실패")));
            return false;
        }
    }
    return true;
}

bool PanelSession::disp_chul(const QDate& workDate, const QString& kind, StatusText& status) {
    RunState& s = m_ctx.state;
    m_caption = panelCaption(s.회사명, kPage1System, s.v_bp);
    status.set({});
    // A new empty page replaces the pointer instead of the old page being cleared in place, so a
    // grid holding it through sharedPage1() still has its rows while this load runs.
    m_page1 = std::make_shared<const Page1>();
    // Both pages share this total and the caption, so they belong to whichever page was loaded
    // last.
    m_totalM3 = 0;
    Day day = loadDay(workDate, kind, status);
    if (!day.ok) return false;

    // Blanked before the load summaries are made, so page 1 is built without site codes;
    // disp_chul2 leaves them as read.
    const QString blankSite(20, u' ');
    for (DayRow& row : day.joined)
        row.site_code = blankSite;
    m_ctx.dialogs.notice(kSumNotice);
    m_ctx.dialogs.notice(kUnitNotice);
    m_ctx.betweenSteps();
    m_page1 = std::make_shared<const Page1>(page1Display(takeWithLoadSummaries(std::move(day.joined))));
    m_totalM3 = m_page1->totalM3;
    m_ctx.dialogs.notice({});
    s.now_recno1 = m_page1->currentRow;
    return true;
}

bool PanelSession::disp_chul2(const QDate& workDate, const QString& kind, StatusText& cleared,
                              StatusText* failures) {
    RunState& s = m_ctx.state;
    m_caption = panelCaption(s.회사명, kPage2System, s.v_bp);
    cleared.set({});
    StatusText& status = failures ? *failures : cleared;
    m_page2 = {};
    m_totalM3 = 0;
    m_batchCount = 0;
    m_errorCount = 0;
    Day day = loadDay(workDate, kind, status);
    if (!day.ok) return false;

    m_ctx.dialogs.notice(kSumNotice);
    // The total and the batch count come from the joined rows, so they must be taken before those
    // are moved away below.
    const double total = totalVolume(day.joined);
    const int batches = panel::batchCount(day.joined);
    m_ctx.dialogs.notice(kUnitNotice);
    const std::vector<DayRow> summarized = takeWithLoadSummaries(std::move(day.joined));
    ErrorTables tables = page2Tables(summarized);
    m_ctx.betweenSteps();
    if (!writeTables({{kPage2BatchesTable, &tables.batchesAndErrors}, {kPage2ErrorsTable, &tables.errors}},
                     status))
        return false;
    m_ctx.dialogs.notice({});
    // Reached only once both tables are written: after a failed write the run keeps its earlier
    // totals, while the session's own figures stay at the 0 set above.
    s.tot_m3 = tables.tot_m3;
    s.cnt_bat = tables.cnt_bat;
    s.ocha_cnt = tables.ocha_cnt;
    m_page2 = std::move(tables.errors);
    m_totalM3 = total;
    m_batchCount = batches;
    m_errorCount = tables.ocha_cnt;
    return true;
}

std::optional<localtable::TableData> PanelSession::errorRateData(const QDate& workDate) {
    RunState& s = m_ctx.state;
    // A session without the run's tables (the command line) opens s_chul in its own.
    localtable::LocalTables own;
    localtable::LocalTables& tables = m_ctx.workingTables ? *m_ctx.workingTables : own;
    CollectorRun run{s, m_ctx.connections, m_ctx.reconnect, m_ctx.dialogs, m_ctx.work, tables};
    std::vector<DayRow> summarized;
    const std::optional<Collected> collected = 파일유무검사(run, workDate, &summarized);
    if (!collected) return std::nullopt;
    ErrorTables errors = errorRateTables(summarized);
    // The report has its rows: the collector's working table is let go.
    if (const int slot = tables.slotOf(kDayAlias)) tables.close(slot);
    PlainStatusText ignored;
    if (!writeTables({{kErrorRateBatchesTable, &errors.batchesAndErrors}, {kErrorRateTable, &errors.errors}},
                     ignored))
        return std::nullopt;
    s.tot_m3 = errors.tot_m3;
    s.cnt_bat = errors.cnt_bat;
    s.ocha_cnt = errors.ocha_cnt;
    // The explicit move is needed because returning a member of a local object would otherwise
    // copy the whole table.
    return std::move(errors.errors);
}

} // namespace tovrel::panel
