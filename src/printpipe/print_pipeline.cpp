#include "printpipe/print_pipeline.h"

#include "platform/db/db_error.h"
#include "platform/localtable/table.h"
#include "platform/localtable/table_file_name.h"
#include "printpipe/printer_lines.h"
#include "printpipe/record_store.h"
#include "printpipe/totals_tables.h"
#include "shell/local_work_tables.h"
#include "shell/run_state.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace tovrel::printpipe {
namespace {

// A workstation other than the plant-room station: it prints and stores nothing.
const QString kOtherWorkstationMarker = QStringLiteral("ws2.bat");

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
    : m_context(std::move(context)), m_settings(m_context.qc), m_totals(m_context.work),
      m_inserter(m_context.qc), m_spool(m_context.work.path(kSpoolFile)),
      m_otherWorkstation(m_context.work.root(), kOtherWorkstationMarker) {
    showSpool();
}

void PrintPipeline::supprt(const QByteArray& line) {
    if (m_otherWorkstation.exists()) return;
    retrySpool();
    // A line waits behind lines spooled before it, so lines are dispatched in the panel's order.
    const bool lineWaiting = std::any_of(m_spool.entries().begin(), m_spool.entries().end(),
                                         [](const RecordSpool::Entry& entry) { return entry.isLine(); });
    if (lineWaiting || !dispatch(line)) {
        m_spool.addLine(line);
        showSpool();
    }
}

bool PrintPipeline::retrySpool() {
    if (m_spool.isEmpty()) return true;
    const bool empty = m_spool.retry([this](const RecordSpool::Entry& entry) {
        if (entry.isLine()) return dispatch(entry.line);
        return !m_inserter.insert(entry.table, entry.record).has_value();
    });
    showSpool();
    return empty;
}

bool PrintPipeline::dispatch(const QByteArray& line) {
    try {
        if (m_settings.printMode(m_context.state) == PrintMode::Actual) {
            if (isBatchLine(line))
                handleBatchLine(line, m_settings.settings(m_context.state, PrintMode::Actual));
            print_data(line);
            return true;
        }
        dispatchSynthesized(line);
        return true;
    } catch (const db::DbException&) {
        return false;
    }
}

void PrintPipeline::dispatchSynthesized(const QByteArray& line) {
    switch (lineKind(line)) {
    case LineKind::Blank:
        appendBlankDayRecord();
        print_data(line);
        return;
    case LineKind::Header:
        print_data(fixedHeaderLine());
        return;
    case LineKind::DayTotal:
        TOTAL(QStringLiteral("DTOTAL"), line);
        return;
    case LineKind::Batch:
        handleBatchLine(line, m_settings.settings(m_context.state, PrintMode::Synthesized));
        return;
    case LineKind::LongWithoutTime:
        return;
    case LineKind::Other:
        print_data(line);
        return;
    }
}

void PrintPipeline::TOTAL(const QString& kind, const QByteArray& line) {
    if (kind != u"DTOTAL") return;
    const DayTotals totals = m_totals.readDayTotals();
    print_data(dayTotalLines(line, totals));
    capture(dayTotalCaptureLines(m_context.clock.today(), totals));
    m_totals.resetDayTotals();
}

void PrintPipeline::appendBlankDayRecord() {
    const QString path = m_context.work.path(m_context.state.lcdsfname);
    std::unique_ptr<localtable::Table> table;
    if (QFileInfo::exists(localtable::tableFilePath(path))) {
        table = std::make_unique<localtable::Table>(path);
    } else {
        QDir().mkpath(QFileInfo(path).absolutePath());
        table = localtable::Table::create(path, dayWorkFields());
    }
    table->appendBlank();
}

void PrintPipeline::print_data(const QByteArray& text) {
    if (!m_context.printer.write(text) && m_context.status)
        m_context.status->set(QStringLiteral("프린터 출력 실패: ") + m_context.printer.error());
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

void PrintPipeline::store(const QByteArray& line, const QString& table, const RecordValues& record) {
    if (!m_inserter.insert(table, record)) return;
    m_spool.addRecord(line, table, record);
    showSpool();
}

void PrintPipeline::showSpool() {
    const int waiting = m_spool.waitingLines();
    if (!m_context.status || waiting == m_shownWaiting) return;
    m_context.status->set(
        waiting > 0 ? QStringLiteral("저장 대기 배치 %1건: 서버가 응답하면 다시 저장합니다").arg(waiting)
                    : QStringLiteral("대기 중이던 배치를 모두 저장했습니다"));
    m_shownWaiting = waiting;
}

} // namespace tovrel::printpipe
