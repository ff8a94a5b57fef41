#include "printpipe/print_pipeline.h"

#include "platform/db/db_error.h"
#include "platform/localtable/table.h"
#include "platform/localtable/table_error.h"
#include "platform/localtable/table_file_name.h"
#include "printpipe/printer_lines.h"
#include "printpipe/record_store.h"
#include "printpipe/totals_tables.h"
#include "shell/local_work_tables.h"
#include "shell/main_screen.h"
#include "shell/run_state.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace tovrel::printpipe {
namespace {

// A workstation other than the plant-room station: it prints and stores nothing.
const QString kOtherWorkstationMarker = QStringLiteral("ws2.bat");

// The status line and messages of the spool.
const QString kSpoolTitle = QStringLiteral("저장 대기");
const QString kWaiting = QStringLiteral("저장 대기 배치 %1건: %2");
const QString kServerAway = QStringLiteral("서버에 연결할 수 없습니다, 서버가 응답하면 다시 저장합니다 (%1)");
const QString kDatabaseRefused =
    QStringLiteral("데이터베이스가 기록을 받지 않았습니다, 다시 저장합니다 (%1)");
const QString kReconnecting = QStringLiteral("서버 연결이 끊겼습니다: 다시 연결하는 중...");
const QString kReconnected = QStringLiteral("서버에 다시 연결했습니다");
const QString kAllStored = QStringLiteral("대기 중이던 배치를 모두 저장했습니다");
const QString kSpoolUnwritable = QStringLiteral("대기 파일을 쓸 수 없어 이전 파일을 그대로 둡니다: %1");
const QString kSpoolSetAside =
    QStringLiteral("읽을 수 없는 대기 파일을 %1 (으)로 옮기고 새 대기 파일을 시작합니다");

bool onlyBlanks(QByteArrayView text) {
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

// Leading and trailing blanks removed (the line feed is no blank).
qsizetype trimmedLength(QByteArrayView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    return end - begin;
}

} // namespace

bool isBatchLine(const QByteArray& line) {
    return line.contains(':') && !line.contains("D.TOTAL") && !line.contains("S.TOTAL");
}

LineKind lineKind(const QByteArray& line) {
    // A line of 138 is a 136-column print line with its line end: the end is no content.
    const QByteArrayView judged = line.size() == 138 ? QByteArrayView(line).first(136) : QByteArrayView(line);
    if (onlyBlanks(judged) || trimmedLength(line) < 10) return LineKind::Blank;
    if (line.contains("TIME")) return LineKind::Header;
    if (line.contains("D.TOTAL")) return LineKind::DayTotal;
    if (isBatchLine(line)) return LineKind::Batch;
    if (!line.contains(':') && line.size() == 156) return LineKind::LongWithoutTime;
    return LineKind::Other;
}

PrintPipeline::PrintPipeline(PipelineContext context)
    : m_context(std::move(context)), m_settings(std::make_unique<PipelineSettingsReads>(m_context.qc)),
      m_totals(m_context.work), m_inserter(m_context.qc),
      m_spool(m_context.work.path(kSpoolFile), m_context.clock.now()),
      m_otherWorkstation(m_context.work.root(), kOtherWorkstationMarker) {
    if (!m_spool.setAside().isEmpty()) {
        const QString text = kSpoolSetAside.arg(m_spool.setAside());
        showStatus(text);
        m_context.dialogs.message(text, kSpoolTitle, Icon::Exclamation);
    }
    showSpool();
}

void PrintPipeline::supprt(const QByteArray& line) {
    if (m_otherWorkstation.exists()) return;
    if (m_context.events) m_context.events->lineReceived(line);
    retrySpool();
    // A line waits behind lines that wait whole, so lines are dispatched in the panel's
    // order; a day total also behind waiting work, whose sums it prints and resets.
    if (m_spool.holdsWholeLine() || (line.contains("D.TOTAL") && !m_spool.isEmpty())) {
        queue(line, std::nullopt);
        return;
    }
    std::optional<LineWork> work = dispatch(line);
    if (!work) {
        queue(line, std::nullopt);
        return;
    }
    if (work->isEmpty()) return;
    // Work waits behind the work before it: records and sums are stored in the panel's order.
    if (!m_spool.isEmpty() || !store(*work)) queue(line, std::move(work));
}

bool PrintPipeline::retrySpool() {
    // Nothing is taken out of a spool whose file is behind (a full disk): what the file
    // lists would be stored again by the next run.
    if (!m_spool.isEmpty() && m_spool.trySave()) {
        while (!m_spool.isEmpty()) {
            RecordSpool::Entry entry = m_spool.entries().front();
            if (entry.waitsWhole()) {
                entry.work = dispatch(entry.line);
                if (!entry.work) break;
                // Printed now: from here on only its work waits, never to be printed again.
                m_spool.replaceFirst(entry);
            }
            // Written ahead: should the run end while it is stored, the next one finds the
            // records it did store and does not store them twice.
            if (!markMayBeStored(*entry.work)) break;
            m_spool.replaceFirst(entry);
            if (!m_spool.saveError().isEmpty()) break;
            if (!store(*entry.work)) {
                m_spool.replaceFirst(std::move(entry));
                break;
            }
            m_spool.dropFirst();
            if (!m_spool.saveError().isEmpty()) break;
        }
    }
    showSpool();
    return m_spool.isEmpty();
}

bool PrintPipeline::markMayBeStored(LineWork& work) {
    if (work.records.empty() || work.mayBeStored) return true;
    if (!reconnect()) return false;
    std::vector<qint64> counts;
    for (const TableRecord& record : work.records) {
        db::DbError error;
        const std::optional<qint64> found = m_inserter.count(record.table, record.values, &error);
        if (!found) {
            databaseFailed(error);
            return false;
        }
        counts.push_back(*found);
    }
    work.mayBeStored = true;
    work.countsBefore = std::move(counts);
    return true;
}

void PrintPipeline::queue(const QByteArray& line, std::optional<LineWork> work) {
    m_spool.add({line, std::move(work)});
    showSpool();
}

std::optional<LineWork> PrintPipeline::dispatch(const QByteArray& line) {
    if (!reconnect()) return std::nullopt;
    try {
        if (m_settings->printMode(m_context.state) == PrintMode::Actual) {
            LineWork work;
            if (isBatchLine(line))
                work = handleBatchLine(line, m_settings->settings(m_context.state, PrintMode::Actual));
            print_data(line);
            return work;
        }
        return dispatchSynthesized(line);
    } catch (const db::DbException& failure) {
        databaseFailed(failure.error());
    } catch (const localtable::TableError& failure) {
        m_waitReason = failure.message();
    }
    return std::nullopt;
}

LineWork PrintPipeline::dispatchSynthesized(const QByteArray& line) {
    switch (lineKind(line)) {
    case LineKind::Blank: {
        print_data(line);
        LineWork work;
        work.steps = {LocalStep::AppendDayRecord};
        return work;
    }
    case LineKind::Header:
        print_data(fixedHeaderLine());
        return {};
    case LineKind::DayTotal:
        return TOTAL(QStringLiteral("DTOTAL"), line);
    case LineKind::Batch:
        return handleBatchLine(line, m_settings->settings(m_context.state, PrintMode::Synthesized));
    case LineKind::LongWithoutTime:
        return {};
    case LineKind::Other:
        print_data(line);
        return {};
    }
    return {};
}

LineWork PrintPipeline::TOTAL(const QString& kind, const QByteArray& line) {
    if (kind != u"DTOTAL") return {};
    // Read first: a busy dayhab keeps the whole line waiting, nothing printed.
    const DayTotals totals = TotalsTables::dayTotalsOf(*m_totals.open(TotalsTable::Dayhab));
    print_data(dayTotalLines(line, totals));
    capture(dayTotalCaptureLines(m_context.clock.today(), totals));
    LineWork work;
    work.steps = {LocalStep::ResetDayhab, LocalStep::EmptyHab};
    return work;
}

namespace {

std::optional<TotalsTable> totalsTableOf(LocalStep step) {
    switch (step) {
    case LocalStep::AddToShab:
        return TotalsTable::Shab;
    case LocalStep::AddToHab:
    case LocalStep::EmptyHab:
        return TotalsTable::Hab;
    case LocalStep::AddToDayhab:
    case LocalStep::ResetDayhab:
        return TotalsTable::Dayhab;
    case LocalStep::AppendDayRecord:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

bool PrintPipeline::store(LineWork& work) {
    // Every local table the work changes, held for exclusive use with its edits buffered,
    // before anything is written: a busy table fails the work here, with nothing stored.
    std::vector<std::unique_ptr<localtable::Table>> tables(work.steps.size());
    try {
        PanelBatchLine batch;
        batch.type = work.type, batch.sno = work.sno, batch.m3 = work.m3;
        for (std::size_t i = 0; i < work.steps.size(); ++i) {
            const LocalStep step = work.steps[i];
            if (const std::optional<TotalsTable> totals = totalsTableOf(step)) {
                tables[i] = m_totals.open(*totals);
                if (step == LocalStep::ResetDayhab)
                    TotalsTables::resetDaySums(*tables[i]);
                else if (step != LocalStep::EmptyHab)
                    TotalsTables::add(*totals, *tables[i], batch, work.amounts);
                continue;
            }
            const QString path = m_context.work.path(m_context.state.lcdsfname);
            const localtable::OpenOptions options{.mode = localtable::OpenMode::Shared, .buffered = true};
            if (QFileInfo::exists(localtable::tableFilePath(path))) {
                tables[i] = std::make_unique<localtable::Table>(path, options);
            } else {
                QDir().mkpath(QFileInfo(path).absolutePath());
                tables[i] = localtable::Table::create(path, dayWorkFields(), options);
            }
            tables[i]->appendBlank();
        }
    } catch (const localtable::TableError& failure) {
        m_waitReason = failure.message();
        return false;
    }

    if (!work.records.empty()) {
        if (!reconnect()) return false;
        if (const std::optional<RecordInserter::StoreFailure> failure =
                m_inserter.storeAll(work.records, work.mayBeStored, work.countsBefore)) {
            databaseFailed(failure->error);
            if (failure->atCommit && m_connectionLost) work.mayBeStored = true;
            return false;
        }
        if (m_context.events) m_context.events->recordsStored(static_cast<int>(work.records.size()));
        work.records.clear();
        // Only a screen that shows the day's records (the panel-status screen) refreshes.
        if (m_context.state.tovrel) m_context.state.tovrel->refreshDisplay();
    }

    // The records are stored: a local table that cannot be written now (a full disk) keeps
    // its step and those after it waiting, and only those.
    for (std::size_t i = 0; i < work.steps.size(); ++i) {
        try {
            if (work.steps[i] == LocalStep::EmptyHab)
                tables[i]->zap();
            else
                tables[i]->commit();
        } catch (const localtable::TableError& failure) {
            work.steps.erase(work.steps.begin(), work.steps.begin() + static_cast<std::ptrdiff_t>(i));
            m_waitReason = failure.message();
            return false;
        }
    }
    work.steps.clear();
    return true;
}

bool PrintPipeline::reconnect() {
    if (!m_connectionLost) return true;
    showStatus(kReconnecting);
    // Every statement of the old connection goes before it is opened anew.
    m_settings.reset();
    m_inserter.dropStatements();
    const std::optional<db::DbError> error = db::reopen(m_context.qc);
    m_settings = std::make_unique<PipelineSettingsReads>(m_context.qc);
    if (error) {
        m_waitReason = kServerAway.arg(error->summary());
        showSpool();
        return false;
    }
    m_connectionLost = false;
    showStatus(kReconnected);
    return true;
}

void PrintPipeline::databaseFailed(const db::DbError& error) {
    m_connectionLost = db::isConnectionLost(m_context.qc, error);
    m_waitReason = (m_connectionLost ? kServerAway : kDatabaseRefused).arg(error.summary());
}

void PrintPipeline::print_data(const QByteArray& text) {
    const bool printed = m_context.printer.write(text);
    if (!printed && m_context.status)
        m_context.status->set(QStringLiteral("프린터 출력 실패: ") + m_context.printer.error());
    if (m_context.events) m_context.events->printed(printed, printed ? QString() : m_context.printer.error());
    capture(text);
}

void PrintPipeline::capture(const QByteArray& text) {
    if (!m_context.capture) return;
    if (const QString error = m_context.capture->append(m_context.clock.today(), text);
        !error.isEmpty() && m_context.status)
        m_context.status->set(QStringLiteral("출력 자료 저장 실패: ") + error);
}

RecordKeys PrintPipeline::keys(const QString& msx) const {
    return {m_context.state.V_법인코드, m_context.state.V_공장코드, m_context.state.v_date, msx};
}

void PrintPipeline::showStatus(const QString& text) {
    if (!m_context.status || text == m_shownStatus) return;
    m_context.status->set(text);
    m_shownStatus = text;
}

void PrintPipeline::showSpool() {
    if (m_context.events) m_context.events->waitingChanged(m_spool.waitingLines());
    const QString& saveError = m_spool.saveError();
    if (saveError != m_shownSaveError) {
        m_shownSaveError = saveError;
        if (!saveError.isEmpty())
            m_context.dialogs.message(kSpoolUnwritable.arg(saveError), kSpoolTitle, Icon::Stop);
    }
    if (m_spool.isEmpty()) {
        if (m_shownWaiting) showStatus(kAllStored);
        m_shownWaiting = false;
        return;
    }
    m_shownWaiting = true;
    QString text = kWaiting.arg(m_spool.waitingLines()).arg(m_waitReason);
    if (!saveError.isEmpty()) text += u'\r' + kSpoolUnwritable.arg(saveError);
    showStatus(text);
}

} // namespace tovrel::printpipe
