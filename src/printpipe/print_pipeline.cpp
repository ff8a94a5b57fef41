#include "printpipe/print_pipeline.h"

#include "platform/db/db_error.h"
#include "platform/db/dialect.h"
#include "platform/db/statement.h"
#include "platform/localtable/atomic_file.h"
#include "platform/localtable/table.h"
#include "platform/localtable/table_error.h"
#include "platform/localtable/table_file_name.h"
#include "printpipe/capture_lines.h"
#include "printpipe/crash_point.h"
#include "printpipe/printer_lines.h"
#include "printpipe/record_store.h"
#include "printpipe/totals_tables.h"
#include "shell/local_work_tables.h"
#include "shell/main_screen.h"
#include "shell/run_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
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
const QString kFromSnapshot = QStringLiteral("서버가 응답하지 않아 저장된 설정으로 출력합니다");
const QString kAsReceived = QStringLiteral("서버가 응답하지 않고 저장된 설정이 없어 받은 그대로 출력합니다");
const QString kNoiseStatus =
    QStringLiteral("잡음으로 보이는 줄 %1건을 출력도 저장도 하지 않았습니다 (pipeline_noise.txt)");
const QString kCaptureFailed = QStringLiteral("출력 자료 저장 실패: ");
const QString kSpoolSetAside =
    QStringLiteral("읽을 수 없는 대기 파일을 %1 (으)로 옮기고 새 대기 파일을 시작합니다");

// How often the database may refuse a line's records for good before they are set aside.
constexpr int kRefusalsBeforeSetAside = 3;
const QString kSetAsideStatus =
    QStringLiteral("저장할 수 없어 따로 둔 배치 %1건 (tovrel pipeline spool list): %2");

// A refusal that trying again will not change: the records' values break a constraint or do
// not fit their column (SQL states 22 and 23; SQLite's constraint, mismatch and too-big codes).
// A busy table, a missing table or a lost connection may change and are not such.
bool refusedForGood(const db::DbError& error) {
    if (error.sqlState.startsWith(u"22") || error.sqlState.startsWith(u"23")) return true;
    const int primary = error.nativeError & 0xff;
    return error.sqlState.isEmpty() && (primary == 18 || primary == 19 || primary == 20);
}

// How long a store waits for SQLite's write lock that another connection holds.
constexpr int kStoreLockWaitMs = 250;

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

const char* crashNameOf(const QString& table) {
    if (table == kShabTable) return "shab";
    if (table == kHabTable) return "hab";
    if (table == kDayhabTable) return "dayhab";
    return "day record";
}

QString tableNameOf(LocalStep step, const QString& dayTable) {
    switch (step) {
    case LocalStep::AddToShab:
        return kShabTable;
    case LocalStep::AddToHab:
    case LocalStep::EmptyHab:
        return kHabTable;
    case LocalStep::AddToDayhab:
    case LocalStep::ResetDayhab:
        return kDayhabTable;
    case LocalStep::AppendDayRecord:
        return dayTable;
    }
    return {};
}

// The current record of a table as its image.
TableImage recordImage(const QString& name, localtable::Table& table) {
    TableImage image{name, TableImage::Kind::SetRecord, table.recno(), {}};
    const std::vector<localtable::Field>& fields = table.layout().fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        image.values.append({fields[i].name, table.value(static_cast<int>(i))});
    return image;
}

void applyImage(const TableImage& image, localtable::Table& table) {
    switch (image.kind) {
    case TableImage::Kind::Empty:
        table.zap();
        return;
    case TableImage::Kind::AtLeast:
        while (table.data().rowCount() < image.recno)
            table.appendBlank();
        return;
    case TableImage::Kind::SetRecord:
        while (table.data().rowCount() < image.recno)
            table.appendBlank();
        table.goTo(image.recno);
        for (const auto& [field, value] : image.values)
            if (table.fieldIndex(field) >= 0) table.setValue(field, value);
        return;
    }
}

void addTo(DayTotals& t, const LineWork& work) {
    const MaterialAmounts& a = work.amounts;
    t.tm3 += work.m3;
    t.hg1 += a[PrintMaterial::G1], t.hg2 += a[PrintMaterial::G2], t.hs1 += a[PrintMaterial::S1],
        t.hs2 += a[PrintMaterial::S2];
    t.hc1 += a[PrintMaterial::C1], t.hc2 += a[PrintMaterial::C2], t.hc3 += a[PrintMaterial::C3];
    t.hw1 += a[PrintMaterial::W1], t.hw2 += a[PrintMaterial::W2];
    t.ha1 += a[PrintMaterial::AD1], t.ha2 += a[PrintMaterial::AD2], t.ha3 += a[PrintMaterial::AD3],
        t.ha4 += a[PrintMaterial::AD4];
}

bool holdsStep(const LineWork& work, LocalStep step) {
    return std::find(work.steps.begin(), work.steps.end(), step) != work.steps.end();
}

} // namespace

PrintPipeline::PrintPipeline(PipelineContext context)
    : m_context(std::move(context)), m_running(m_context.work.path(kPipelineLockFile)),
      m_settings(std::make_unique<PipelineSettingsReads>(m_context.qc)),
      m_snapshot(m_context.work.path(kSettingsSnapshotFile)), m_totals(m_context.work),
      m_inserter(m_context.qc), m_spool(m_context.work.path(kSpoolFile), m_context.clock.now()),
      m_setAside(m_context.work.path(kSetAsideFile), m_context.clock.now()),
      m_otherWorkstation(m_context.work.root(), kOtherWorkstationMarker),
      m_noiseMessage(kNoiseStatus, m_context.clock), m_connectionLost(m_context.qc.handle <= 0) {
    if (!m_spool.setAside().isEmpty()) {
        const QString text = kSpoolSetAside.arg(m_spool.setAside());
        showStatus(text);
        m_context.dialogs.message(text, kSpoolTitle, Icon::Exclamation);
    }
    (void)m_running.tryLock(0);
    shortenLockWait();
    if (m_context.events) m_context.events->setAsideChanged(m_setAside.waitingLines());
    // What a run killed while it replaced one of these files left beside it.
    for (const QString& name : {kSpoolFile, kSettingsSnapshotFile, kSetAsideFile})
        localtable::removeStaleTemporariesOf(m_context.work.path(name));
    // A line whose paper a crash may have stopped goes out again: the printer cannot tell us
    // what it received, and the capture file takes the text at its place once. A line whose
    // records are in went out whole: they are stored only after its paper.
    for (std::size_t i = 0; i < m_spool.entries().size(); ++i) {
        RecordSpool::Entry entry = m_spool.entries()[i];
        if (entry.printed) continue;
        if (entry.printText.isEmpty() && entry.captureText.isEmpty()) continue; // never dispatched
        if (!recordsStored(entry)) sendOut(entry);
        entry.printed = true;
        if (entry.work && entry.work->isEmpty()) {
            m_spool.drop(i--);
            continue;
        }
        m_spool.replace(i, entry);
    }
    // The journal as this run appends to it: its live entries only, a torn last line cut.
    m_spool.flush();
    showSpool();
}

PrintPipeline::~PrintPipeline() {
    m_spool.flush();
}

void PrintPipeline::supprt(const QByteArray& line) {
    if (m_otherWorkstation.exists()) return;
    if (looksLikeNoise(line)) {
        noise(line);
        return;
    }
    if (m_context.events) m_context.events->lineReceived(line);
    retrySpool();
    RecordSpool::Entry entry{line, std::nullopt};
    entry.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    entry.received = m_context.clock.now();
    Dispatched dispatched = dispatch(line, entry.received);
    entry.work = std::move(dispatched.work);
    // Not even printed (the day sums are unknown): it goes out when it is dispatched.
    if (!entry.work && !dispatched.asReceived) entry.printed = false;
    if (entry.work) {
        entry.work->mark = entry.id;
        if (entry.work->isEmpty() && m_outPrint.isEmpty() && m_outCapture.isEmpty()) return;
    }
    const std::size_t index = m_spool.entries().size();
    const bool sent = journalAndPrint(index, entry);
    if (entry.work && entry.work->isEmpty()) {
        m_spool.dropLater(index);
        return;
    }
    // Work waits behind the work before it: records and sums are stored in the panel's order.
    if (index == 0 && entry.work) {
        // Printed: the journal learns it with its next write. Should the run end first, the
        // next start prints the line again, which the printer allows and the records do not.
        m_spool.amend(index, entry);
        m_untried = entry.id;
        storeFirst();
    } else if (sent) {
        m_spool.replace(index, entry);
    }
    showSpool();
}

// Noise on the serial line is neither printed nor stored: it is counted and kept in a file
// of its own for a look, and said at most once a minute.
void PrintPipeline::noise(const QByteArray& line) {
    ++m_noiseLines;
    if (m_context.events) m_context.events->noiseReceived();
    QFile file(m_context.work.path(kNoiseFile));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(m_context.clock.now().toString(Qt::ISODate).toLatin1() + ' ' + line.toHex() + '\n');
    if (const std::optional<QString> text = m_noiseMessage.occurred()) showStatus(text->arg(m_noiseLines));
}

bool PrintPipeline::journalAndPrint(std::size_t index, RecordSpool::Entry& entry) {
    entry.printText = std::exchange(m_outPrint, {});
    entry.captureText = std::exchange(m_outCapture, {});
    const bool texts = !entry.printText.isEmpty() || !entry.captureText.isEmpty();
    if (texts) {
        entry.printed = false;
        entry.captureDay = entry.received.date();
        entry.captureAt = m_context.capture ? m_context.capture->sizeOf(entry.captureDay) : -1;
    }
    if (index == m_spool.entries().size())
        m_spool.add(entry);
    else if (texts)
        m_spool.replace(index, entry);
    if (!texts) return false;
    crashPoint("journaled");
    sendOut(entry);
    entry.printed = true;
    entry.printText.clear();
    entry.captureText.clear();
    return true;
}

void PrintPipeline::sendOut(const RecordSpool::Entry& entry) {
    if (!entry.printText.isEmpty()) {
        const bool printed = m_context.printer.write(entry.printText);
        if (!printed && m_context.status)
            m_context.status->set(QStringLiteral("프린터 출력 실패: ") + m_context.printer.error());
        if (m_context.events)
            m_context.events->printed(printed, printed ? QString() : m_context.printer.error());
    }
    crashPoint("printed");
    if (m_context.capture && !entry.captureText.isEmpty()) {
        const qint64 at =
            entry.captureAt >= 0 ? entry.captureAt : m_context.capture->sizeOf(entry.captureDay);
        const QString error = m_context.capture->writeAt(entry.captureDay, at, entry.captureText);
        if (!error.isEmpty()) {
            m_captureError = m_context.capture->pathFor(entry.captureDay) + QStringLiteral(": ") + error;
            if (m_context.status) m_context.status->set(kCaptureFailed + m_captureError);
        }
        if (m_context.events) m_context.events->captureWritten(error.isEmpty() ? QString() : m_captureError);
    }
    crashPoint("captured");
}

bool PrintPipeline::retrySpool() {
    // Nothing is taken out of a spool whose file is behind (a full disk): what the file
    // lists would be stored again by the next run.
    if (!m_spool.isEmpty() && m_spool.trySave()) {
        while (!m_spool.isEmpty() && storeFirst()) {
        }
    }
    showSpool();
    return m_spool.isEmpty();
}

bool PrintPipeline::storeFirst() {
    RecordSpool::Entry entry = m_spool.entries().front();
    if (entry.waitsWhole()) {
        Dispatched dispatched =
            dispatch(entry.line, entry.received.isValid() ? entry.received : m_context.clock.now());
        if (!dispatched.work || dispatched.asReceived) {
            m_outPrint.clear(), m_outCapture.clear();
            return false;
        }
        entry.work = std::move(dispatched.work);
        if (entry.id.isEmpty()) entry.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        entry.work->mark = entry.id;
        if (entry.printed) {
            // Printed as received while no settings were known: only its work is left.
            m_outPrint.clear(), m_outCapture.clear();
        } else {
            journalAndPrint(0, entry);
        }
        if (entry.work->isEmpty()) {
            m_spool.dropFirst();
            return m_spool.saveError().isEmpty();
        }
        m_spool.replaceFirst(entry);
        if (!m_spool.saveError().isEmpty()) return false;
    }
    if (entry.work->isEmpty()) {
        m_spool.dropFirst();
        return m_spool.saveError().isEmpty();
    }
    m_refusedForGood.clear();
    if (!store(entry)) {
        if (!m_refusedForGood.isEmpty()) {
            entry.refusals += 1;
            entry.refusal = m_refusedForGood;
        }
        if (entry.refusals < kRefusalsBeforeSetAside) {
            m_spool.replaceFirst(std::move(entry));
            return false;
        }
        // The database will not take these records, however often they are offered: they
        // go aside (for `pipeline spool list|retry|drop`), and the lines after them go on.
        entry.work->images.clear();
        m_setAside.add(entry);
        if (!m_setAside.saveError().isEmpty()) {
            m_setAside.drop(m_setAside.entries().size() - 1);
            m_spool.replaceFirst(std::move(entry));
            return false;
        }
        m_spool.dropFirst();
        ++m_setAsideThisRun;
        showSetAside();
        return m_spool.saveError().isEmpty();
    }
    // Done: it leaves the file with the next write, which a line's journal entry makes anyway.
    m_spool.dropLater(0);
    crashPoint("done");
    return m_spool.saveError().isEmpty();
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

std::optional<PipelineSettings> PrintPipeline::settingsFor(const QByteArray& line) {
    if (reconnect()) {
        try {
            const PrintMode mode = m_settings->printMode(m_context.state);
            QString snapshotError;
            PipelineSettings settings;
            if (isBatchLine(line)) {
                settings = m_settings->settings(m_context.state, mode);
                snapshotError = m_snapshot.keep(settings);
            } else {
                settings.mode = mode;
                snapshotError = m_snapshot.keepMode(mode);
            }
            if (!snapshotError.isEmpty() && m_context.status)
                m_context.status->set(QStringLiteral("설정 스냅샷 저장 실패: ") + snapshotError);
            setFromSnapshot(false);
            return settings;
        } catch (const db::DbException& failure) {
            databaseFailed(failure.error());
        }
    }
    setFromSnapshot(true);
    return m_snapshot.settings();
}

PrintPipeline::Dispatched PrintPipeline::dispatch(const QByteArray& line, const QDateTime& received) {
    m_outPrint.clear(), m_outCapture.clear();
    m_lineDay = received.date();
    const std::optional<PipelineSettings> settings = settingsFor(line);
    if (!settings) {
        showStatus(kAsReceived);
        print_data(line);
        return {std::nullopt, true};
    }
    try {
        if (settings->mode == PrintMode::Actual) {
            LineWork work;
            if (isBatchLine(line)) work = handleBatchLine(line, *settings);
            print_data(line);
            return {std::move(work)};
        }
        return {dispatchSynthesized(line, *settings)};
    } catch (const localtable::TableError& failure) {
        m_waitReason = failure.message();
    }
    m_outPrint.clear(), m_outCapture.clear();
    return {};
}

LineWork PrintPipeline::dispatchSynthesized(const QByteArray& line, const PipelineSettings& settings) {
    switch (lineKind(line)) {
    case LineKind::Blank: {
        print_data(line);
        LineWork work;
        work.steps = {LocalStep::AppendDayRecord};
        return work;
    }
    case LineKind::Header:
        print_data(fixedHeaderLine() + synthesizedNoticeLine());
        return {};
    case LineKind::DayTotal:
        return TOTAL(QStringLiteral("DTOTAL"), line);
    case LineKind::Batch:
        return handleBatchLine(line, settings);
    case LineKind::LongWithoutTime:
        return {};
    case LineKind::Other:
        print_data(line);
        return {};
    }
    return {};
}

std::optional<DayTotals> PrintPipeline::dayTotalsNow() {
    // Work that waits holds sums dayhab has not yet had, and perhaps the reset of a day
    // total before; a line still waiting whole holds sums nobody knows yet.
    if (m_spool.holdsWholeLine()) return std::nullopt;
    DayTotals waiting;
    bool resetWaits = false;
    for (const RecordSpool::Entry& entry : m_spool.entries()) {
        if (holdsStep(*entry.work, LocalStep::ResetDayhab)) {
            waiting = {};
            resetWaits = true;
        }
        if (holdsStep(*entry.work, LocalStep::AddToDayhab)) addTo(waiting, *entry.work);
    }
    if (resetWaits) return waiting;
    DayTotals totals;
    try {
        totals = TotalsTables::dayTotalsOf(*m_totals.open(TotalsTable::Dayhab));
        m_knownDayTotals = totals;
    } catch (const localtable::TableError&) {
        // Held by another program: the sums this pipeline wrote last are as good.
        if (!m_knownDayTotals) throw;
        totals = *m_knownDayTotals;
    }
    DayTotals result = totals;
    result.tm3 += waiting.tm3;
    result.hg1 += waiting.hg1, result.hg2 += waiting.hg2, result.hs1 += waiting.hs1,
        result.hs2 += waiting.hs2;
    result.hc1 += waiting.hc1, result.hc2 += waiting.hc2, result.hc3 += waiting.hc3;
    result.hw1 += waiting.hw1, result.hw2 += waiting.hw2;
    result.ha1 += waiting.ha1, result.ha2 += waiting.ha2, result.ha3 += waiting.ha3,
        result.ha4 += waiting.ha4;
    return result;
}

LineWork PrintPipeline::TOTAL(const QString& kind, const QByteArray& line) {
    if (kind != u"DTOTAL") return {};
    const std::optional<DayTotals> totals = dayTotalsNow();
    if (!totals) throw localtable::TableError(localtable::TableErrorKind::Locked, kDayhabTable);
    print_data(dayTotalLines(line, *totals));
    capture(dayTotalCaptureLines(m_lineDay, *totals));
    LineWork work;
    work.steps = {LocalStep::ResetDayhab, LocalStep::EmptyHab};
    return work;
}

HeldTable PrintPipeline::openImageTable(const QString& table) {
    if (table == kShabTable) return m_totals.open(TotalsTable::Shab);
    if (table == kHabTable) return m_totals.open(TotalsTable::Hab);
    if (table == kDayhabTable) return m_totals.open(TotalsTable::Dayhab);
    const QString path = m_context.work.path(table);
    const localtable::OpenOptions options{.mode = localtable::OpenMode::Shared, .buffered = true};
    if (QFileInfo::exists(localtable::tableFilePath(path)))
        return HeldTable(new localtable::Table(path, options));
    QDir().mkpath(QFileInfo(path).absolutePath());
    return HeldTable(localtable::Table::create(path, dayWorkFields(), options).release());
}

bool PrintPipeline::applyImages(const std::vector<TableImage>& images) {
    try {
        for (const TableImage& image : images) {
            const HeldTable table = openImageTable(image.table);
            applyImage(image, *table);
            table->commit();
            if (image.table == kDayhabTable) m_knownDayTotals = TotalsTables::dayTotalsOf(*table);
            crashPoint(crashNameOf(image.table));
        }
    } catch (const localtable::TableError& failure) {
        m_waitReason = failure.message();
        return false;
    }
    return true;
}

bool PrintPipeline::recordsStored(const RecordSpool::Entry& entry) {
    if (!entry.work || entry.work->records.empty() || entry.work->mark.isEmpty() || m_connectionLost)
        return false;
    db::DbError error;
    const std::optional<MarkedLine> marked = m_inserter.lookUp(entry.work->mark, &error);
    return marked && marked->stored;
}

std::optional<MarkedLine> PrintPipeline::lookUp(const QString& mark) {
    if (!reconnect()) return std::nullopt;
    db::DbError error;
    std::optional<MarkedLine> marked = m_inserter.lookUp(mark, &error);
    if (!marked) databaseFailed(error);
    return marked;
}

bool PrintPipeline::store(RecordSpool::Entry& entry) {
    LineWork& work = *entry.work;
    // A line this run has just journaled was never tried: nothing of it can be stored yet.
    const bool firstTry = !work.mark.isEmpty() && work.mark == std::exchange(m_untried, {});
    // A line's records with a mark take its tables' images into the same transaction; other
    // work (a day total's reset, a blank line, an earlier form's records) writes them ahead
    // into the journal.
    const bool imagesWithRecords = !work.records.empty() && !work.mark.isEmpty();
    if (!work.images.empty()) {
        // An earlier try wrote its tables' images ahead: when its records are in, the tables
        // are finished from them; when not, nothing of it is anywhere and it starts anew.
        bool recordsIn = work.records.empty();
        if (!recordsIn) {
            const std::optional<MarkedLine> marked = lookUp(work.mark);
            if (!marked) return false;
            recordsIn = marked->stored;
        }
        if (recordsIn) {
            if (!applyImages(work.images)) return false;
            stored(entry);
            return true;
        }
        work.images.clear();
    } else if (imagesWithRecords && !firstTry) {
        // A try that may have committed: its records and images are in, and only its tables
        // are left to finish, or nothing of it is anywhere.
        const std::optional<MarkedLine> marked = lookUp(work.mark);
        if (!marked) return false;
        if (marked->stored) {
            const std::optional<std::vector<TableImage>> images = marked->tableImages.isEmpty()
                                                                      ? std::vector<TableImage>()
                                                                      : tableImagesOf(marked->tableImages);
            if (!images) {
                m_waitReason =
                    kDatabaseRefused.arg(QStringLiteral("%1: %2").arg(kLineTablesTable, work.mark));
                return false;
            }
            if (!applyImages(*images)) return false;
            m_imagesDone = work.mark;
            stored(entry);
            return true;
        }
    }
    if (work.mark.isEmpty() && !markMayBeStored(work)) return false;

    // Every local table the work changes, held for exclusive use with its edits buffered,
    // before anything is written: a busy table fails the work here, with nothing stored.
    std::vector<HeldTable> tables(work.steps.size());
    std::vector<TableImage> images;
    try {
        PanelBatchLine batch;
        batch.type = work.type, batch.sno = work.sno, batch.m3 = work.m3;
        for (std::size_t i = 0; i < work.steps.size(); ++i) {
            const LocalStep step = work.steps[i];
            const QString name = tableNameOf(step, m_context.state.lcdsfname);
            tables[i] = openImageTable(name);
            if (step == LocalStep::EmptyHab) {
                images.push_back({name, TableImage::Kind::Empty, 0, {}});
                continue;
            }
            if (step == LocalStep::AppendDayRecord) {
                tables[i]->appendBlank();
                images.push_back({name, TableImage::Kind::AtLeast, tables[i]->data().rowCount(), {}});
                continue;
            }
            const std::optional<TotalsTable> totals = totalsTableOf(step);
            if (step == LocalStep::ResetDayhab)
                TotalsTables::resetDaySums(*tables[i]);
            else
                TotalsTables::add(*totals, *tables[i], batch, work.amounts);
            images.push_back(recordImage(name, *tables[i]));
        }
    } catch (const localtable::TableError& failure) {
        m_waitReason = failure.message();
        return false;
    }
    // Written ahead, into the journal or with the records: from here on a crash leaves what
    // finishes the tables.
    if (!imagesWithRecords) {
        work.images = images;
        m_spool.replaceFirst(entry);
        if (!m_spool.saveError().isEmpty()) {
            work.images.clear();
            return false;
        }
        crashPoint("intent");
    }

    if (!work.records.empty()) {
        if (!reconnect()) return false;
        const LineMark mark{work.mark,
                            imagesWithRecords && !images.empty() ? tableImagesText(images) : QString(),
                            m_imagesDone};
        if (const std::optional<RecordInserter::StoreFailure> failure =
                m_inserter.storeAll(work.records, work.mayBeStored, work.countsBefore, mark)) {
            databaseFailed(failure->error);
            if (failure->atCommit && m_connectionLost) work.mayBeStored = true;
            if (!m_connectionLost && refusedForGood(failure->error))
                m_refusedForGood = failure->error.summary();
            return false;
        }
        m_imagesDone.clear();
        crashPoint("records");
    }

    // The records are stored: a table that cannot be written now (a full disk) is finished
    // from its image by a later try.
    for (std::size_t i = 0; i < tables.size(); ++i) {
        try {
            if (work.steps[i] == LocalStep::EmptyHab)
                tables[i]->zap();
            else
                tables[i]->commit();
            if (work.steps[i] == LocalStep::AddToDayhab || work.steps[i] == LocalStep::ResetDayhab)
                m_knownDayTotals = TotalsTables::dayTotalsOf(*tables[i]);
        } catch (const localtable::TableError& failure) {
            m_waitReason = failure.message();
            return false;
        }
        crashPoint(crashNameOf(images[i].table));
    }
    if (imagesWithRecords && !images.empty()) m_imagesDone = work.mark;
    stored(entry);
    return true;
}

void PrintPipeline::stored(RecordSpool::Entry& entry) {
    LineWork& work = *entry.work;
    if (!work.records.empty()) {
        if (m_context.events) {
            m_context.events->lineStored(entry.line, m_context.clock.now());
            m_context.events->recordsStored(static_cast<int>(work.records.size()));
        }
        // Only a screen that shows the day's records (the panel-status screen) refreshes.
        if (m_context.state.tovrel) m_context.state.tovrel->refreshDisplay();
    }
    work.records.clear();
    work.steps.clear();
    work.images.clear();
}

bool PrintPipeline::reconnect() {
    if (!m_connectionLost) return true;
    showStatus(kReconnecting);
    // Every statement of the old connection goes before it is opened anew.
    m_settings.reset();
    m_inserter.dropStatements();
    std::optional<db::DbError> error;
    if (m_context.qc.handle <= 0 && m_context.connect) {
        // Never connected (the server was away when the run began): connected now, if it answers.
        std::variant<db::Connection, db::DbError> opened = m_context.connect();
        if (db::Connection* connection = std::get_if<db::Connection>(&opened)) {
            m_context.qc = *connection;
            m_inserter = RecordInserter(m_context.qc);
        } else {
            error = std::get<db::DbError>(opened);
        }
    } else {
        error = db::reopen(m_context.qc);
    }
    m_settings = std::make_unique<PipelineSettingsReads>(m_context.qc);
    if (error) {
        m_waitReason = kServerAway.arg(error->summary());
        showSpool();
        return false;
    }
    m_connectionLost = false;
    shortenLockWait();
    showStatus(kReconnected);
    return true;
}

// A database another program holds for writing fails a store soon, not after the usual wait:
// the line waits in the journal, and the next line is not held up behind it.
void PrintPipeline::shortenLockWait() {
    if (m_context.qc.isOpen() && m_context.qc.dialect == db::Dialect::Sqlite)
        (void)db::tryExecute(m_context.qc, QStringLiteral("PRAGMA busy_timeout = %1").arg(kStoreLockWaitMs));
}

void PrintPipeline::databaseFailed(const db::DbError& error) {
    m_connectionLost = db::isConnectionLost(m_context.qc, error);
    m_waitReason = (m_connectionLost ? kServerAway : kDatabaseRefused).arg(error.summary());
}

// A dispatch only collects its texts: they leave once the line is journaled.
void PrintPipeline::print_data(const QByteArray& text) {
    m_outPrint += text;
    capture(text);
}

void PrintPipeline::capture(const QByteArray& text) {
    m_outCapture += text;
}

void PrintPipeline::setFromSnapshot(bool fromSnapshot) {
    if (fromSnapshot == m_fromSnapshot) return;
    m_fromSnapshot = fromSnapshot;
    if (m_context.events) m_context.events->settingsFromSnapshot(fromSnapshot);
    if (fromSnapshot && m_snapshot.settings()) showStatus(kFromSnapshot);
}

RecordKeys PrintPipeline::keys(const QString& msx) const {
    return {m_context.state.V_법인코드, m_context.state.V_공장코드, m_context.state.v_date, msx};
}

void PrintPipeline::showStatus(const QString& text) {
    if (!m_context.status || text == m_shownStatus) return;
    m_context.status->set(text);
    m_shownStatus = text;
}

void PrintPipeline::showSetAside() {
    if (m_context.events) m_context.events->setAsideChanged(m_setAside.waitingLines());
    if (m_setAside.isEmpty()) return;
    const QString text =
        kSetAsideStatus.arg(m_setAside.waitingLines()).arg(m_setAside.entries().back().refusal);
    showStatus(text);
    m_context.dialogs.message(text, kSpoolTitle, Icon::Stop);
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
    if (m_fromSnapshot) text += u'\r' + (m_snapshot.settings() ? kFromSnapshot : kAsReceived);
    if (!saveError.isEmpty()) text += u'\r' + kSpoolUnwritable.arg(saveError);
    showStatus(text);
}

} // namespace tovrel::printpipe
