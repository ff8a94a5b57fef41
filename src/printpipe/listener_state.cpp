/*
 * Keeps the listener's figures in memory and mirrors them to a JSON file. The constructor starts
 * from what an earlier run left there; after that the event methods change the state, and `write`
 * puts the whole of it out again. Methods that change a count of the day call `rollDay` first, so
 * that nothing is added to an earlier day's figures. Those told a condition rather than an event
 * return early when it has not changed, which spares a write.
 */
#include "printpipe/listener_state.h"

#include "platform/localtable/atomic_file.h"
#include "platform/text/cp949.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace tovrel::printpipe {
namespace {

// A time that was never set becomes empty text, which reads back as an invalid time.
QString timeText(const QDateTime& time) {
    return time.isValid() ? time.toString(Qt::ISODate) : QString();
}

} // namespace

std::optional<ListenerState> readListenerState(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) return std::nullopt;
    const QJsonObject o = document.object();
    ListenerState s;
    s.day = QDate::fromString(o.value(u"day").toString(), Qt::ISODate);
    // The day is the one field a file must have, since the counts mean nothing without it. Other
    // missing fields take defaults.
    if (!s.day.isValid()) return std::nullopt;
    s.listening = o.value(u"listening").toBool();
    s.port = o.value(u"port").toString();
    s.linesToday = o.value(u"lines_today").toInt();
    s.recordsToday = o.value(u"records_today").toInt();
    s.waitingLines = o.value(u"waiting_lines").toInt();
    // Defaults to true, unlike the other flags except `capture_ok`, so a file without the key does
    // not report a printer failure.
    s.printerOk = o.value(u"printer_ok").toBool(true);
    s.printerError = o.value(u"printer_error").toString();
    s.lastLine = o.value(u"last_line").toString();
    s.lastLineAt = QDateTime::fromString(o.value(u"last_line_at").toString(), Qt::ISODate);
    s.setAsideEntries = o.value(u"set_aside_entries").toInt();
    s.captureOk = o.value(u"capture_ok").toBool(true);
    s.captureError = o.value(u"capture_error").toString();
    s.noiseToday = o.value(u"noise_today").toInt();
    s.fromSnapshot = o.value(u"from_snapshot").toBool();
    s.lastStoredLine = o.value(u"last_stored_line").toString();
    s.lastStoredAt = QDateTime::fromString(o.value(u"last_stored_at").toString(), Qt::ISODate);
    s.updatedAt = QDateTime::fromString(o.value(u"updated_at").toString(), Qt::ISODate);
    return s;
}

ListenerStateFile::ListenerStateFile(QString path, const Clock& clock)
    : m_path(std::move(path)), m_clock(clock) {
    localtable::removeStaleTemporariesOf(m_path); // left by a run killed while writing it
    // Without a usable file the state keeps its initial values.
    if (const std::optional<ListenerState> kept = readListenerState(m_path)) m_state = *kept;
    // Clears the counts when the file is from another day. Nothing is written yet; the file
    // changes with the first event that writes.
    rollDay();
}

// Has to run before a count is changed. If yesterday ended with 250 lines, the first line today
// sets the count to 0 and then to 1; counting first would lose that line in the reset. Days are
// compared for equality, so a clock set back to an earlier day resets the counts as well.
void ListenerStateFile::rollDay() {
    const QDate today = m_clock.today();
    if (m_state.day == today) return;
    // A new day: the figures are the day's; what waits and the printer's state carry over.
    m_state.day = today;
    m_state.linesToday = 0;
    m_state.recordsToday = 0;
    m_state.noiseToday = 0;
}

void ListenerStateFile::setListening(bool listening, const QString& port) {
    rollDay();
    m_state.listening = listening;
    // An empty port leaves the last known name in place.
    if (!port.isEmpty()) m_state.port = port;
    write();
}

void ListenerStateFile::lineReceived(const QByteArray& line) {
    rollDay();
    ++m_state.linesToday;
    QByteArray text = line;
    // Takes off every trailing CR and LF, however many. This is sound on the raw bytes, because
    // neither value occurs as the second byte of a code page 949 character.
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    m_state.lastLine = fromCp949(text);
    m_state.lastLineAt = m_clock.now();
    write();
}

void ListenerStateFile::recordsStored(int count) {
    rollDay();
    m_state.recordsToday += count;
    write();
}

void ListenerStateFile::printed(bool ok, const QString& error) {
    // The error text counts only for a failure: a repeated failure with the same reason writes
    // nothing, one with a new reason does.
    if (ok == m_state.printerOk && (ok || error == m_state.printerError)) return;
    m_state.printerOk = ok;
    m_state.printerError = ok ? QString() : error;
    write();
}

void ListenerStateFile::waitingChanged(int waitingLines) {
    if (waitingLines == m_state.waitingLines) return;
    m_state.waitingLines = waitingLines;
    write();
}

void ListenerStateFile::settingsFromSnapshot(bool fromSnapshot) {
    if (fromSnapshot == m_state.fromSnapshot) return;
    m_state.fromSnapshot = fromSnapshot;
    write();
}

// Written with the records' count that follows it.
void ListenerStateFile::lineStored(const QByteArray& line, const QDateTime& at) {
    QByteArray text = line;
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    // The time comes from the caller, whereas `lineReceived` takes it from the clock.
    m_state.lastStoredLine = fromCp949(text);
    m_state.lastStoredAt = at;
}

void ListenerStateFile::noiseReceived() {
    rollDay();
    ++m_state.noiseToday;
    const QDateTime now = m_clock.now();
    // Noise is always counted but written at most about once a second: after a write at
    // 10:00:00.000, noise at 10:00:00.400 only raises the count, and the next write carries it.
    // The last condition covers a clock set back, when the negative difference would otherwise
    // hold writes off until the old time was reached again.
    if (m_noiseWrittenAt.isValid() && m_noiseWrittenAt.msecsTo(now) < 1000 && m_noiseWrittenAt <= now) return;
    m_noiseWrittenAt = now;
    write();
}

void ListenerStateFile::setAsideChanged(int entries) {
    if (entries == m_state.setAsideEntries) return;
    m_state.setAsideEntries = entries;
    write();
}

void ListenerStateFile::captureWritten(const QString& error) {
    // Returns when both the flag and the reason already match, so a run of good captures writes
    // nothing.
    if (error.isEmpty() == m_state.captureOk && error == m_state.captureError) return;
    m_state.captureOk = error.isEmpty();
    m_state.captureError = error;
    write();
}

void ListenerStateFile::write() {
    // Set on every write, so it tells when the file was last brought up to date, not when a line
    // last came.
    m_state.updatedAt = m_clock.now();
    const QJsonObject o{
        {u"day"_qs, m_state.day.toString(Qt::ISODate)},
        {u"listening"_qs, m_state.listening},
        {u"port"_qs, m_state.port},
        {u"lines_today"_qs, m_state.linesToday},
        {u"records_today"_qs, m_state.recordsToday},
        {u"waiting_lines"_qs, m_state.waitingLines},
        {u"printer_ok"_qs, m_state.printerOk},
        {u"printer_error"_qs, m_state.printerError},
        {u"last_line"_qs, m_state.lastLine},
        {u"last_line_at"_qs, timeText(m_state.lastLineAt)},
        {u"set_aside_entries"_qs, m_state.setAsideEntries},
        // A write of this file that failed before is said here once it can be written again.
        {u"capture_ok"_qs, m_state.captureOk && m_writeError.isEmpty()},
        {u"capture_error"_qs, m_writeError.isEmpty() ? m_state.captureError : m_writeError},
        {u"noise_today"_qs, m_state.noiseToday},
        {u"from_snapshot"_qs, m_state.fromSnapshot},
        {u"last_stored_line"_qs, m_state.lastStoredLine},
        {u"last_stored_at"_qs, timeText(m_state.lastStoredAt)},
        {u"updated_at"_qs, timeText(m_state.updatedAt)},
    };
    // Shown, not relied on: the journal keeps what must survive, so this one is not synced.
    const QString error = localtable::writeWholeFile(m_path, QJsonDocument(o).toJson(QJsonDocument::Indented),
                                                     localtable::Durability::Scratch);
    // Keeps the latest failure even after later writes succeed.
    if (!error.isEmpty()) m_lastWriteFailure = error;
    // A success clears this, so the failure shows only in the first file written after it, and the
    // next write shows the capture's own state again.
    m_writeError = error;
}

} // namespace tovrel::printpipe
