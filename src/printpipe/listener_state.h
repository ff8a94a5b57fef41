#pragma once

#include "platform/core/clock.h"
#include "printpipe/pipeline_events.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace tovrel::printpipe {

// The listener's state file in the working folder, read by the plant-room station.
inline const QString kListenerStateFile = QStringLiteral("pipeline_state.json");

// What the listener of a working folder has done today, as the station shows it.
struct ListenerState {
    QDate day;              // the day the counts belong to
    bool listening = false; // a listener runs (set at its start, cleared when it stops)
    QString port;           // the panel's port it listens on
    int linesToday = 0;     // panel lines received
    int recordsToday = 0;   // records stored in the QC database
    int waitingLines = 0;   // lines whose work waits in the spool
    bool printerOk = true;
    QString printerError; // the last failure while printerOk is false
    QString lastLine;     // the last line received, without its line end
    QDateTime lastLineAt;
    int setAsideEntries = 0;   // spool entries the database refused for good, kept aside
    bool captureOk = true;     // the day capture and this file could be written
    QString captureError;      // why not, while captureOk is false
    int noiseToday = 0;        // received lines taken for serial noise, never stored
    bool fromSnapshot = false; // dispatching with the settings snapshot: the server did not answer
    QString lastStoredLine;    // the last batch line whose records were stored
    QDateTime lastStoredAt;
    QDateTime updatedAt;
    friend bool operator==(const ListenerState&, const ListenerState&) = default;
};

// The state in the file; nullopt when there is none or it cannot be read.
std::optional<ListenerState> readListenerState(const QString& path);

// Keeps the state file up to date from the pipeline's events. Counts go on from what the file
// holds for today (a restarted listener keeps the day's figures) and start at 0 on a new day.
// A file that cannot be written is tried again with the next event; the pipeline goes on.
class ListenerStateFile final : public PipelineEvents {
public:
    ListenerStateFile(QString path, const Clock& clock);

    void setListening(bool listening, const QString& port = {});
    void lineReceived(const QByteArray& line) override;
    void recordsStored(int count) override;
    void printed(bool ok, const QString& error) override;
    void waitingChanged(int waitingLines) override;
    void settingsFromSnapshot(bool fromSnapshot) override;
    void lineStored(const QByteArray& line, const QDateTime& at) override;
    void captureWritten(const QString& error) override;
    void setAsideChanged(int entries) override;
    // Counted at once, written at most once a second: noise comes by the thousand.
    void noiseReceived() override;

    const ListenerState& state() const { return m_state; }
    // Why the last write failed; empty when it was written.
    const QString& writeError() const { return m_writeError; }
    // Why a write failed last in this run, even if a later one succeeded; empty when none did.
    const QString& lastWriteFailure() const { return m_lastWriteFailure; }

private:
    void rollDay();
    void write();

    QString m_path;
    const Clock& m_clock;
    ListenerState m_state;
    QString m_writeError;
    QString m_lastWriteFailure;
    QDateTime m_noiseWrittenAt;
};

} // namespace tovrel::printpipe
