#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tovrel::printpipe {

// What the pipeline tells whoever watches it (the listener's state file), as it happens.
class PipelineEvents {
public:
    virtual ~PipelineEvents() = default;
    // A line from the panel, its line feed included, before it is dispatched.
    virtual void lineReceived(const QByteArray& line) = 0;
    // Records of one line committed to the QC database.
    virtual void recordsStored(int count) = 0;
    // A text went to the plant printer (ok) or did not (the printer's error).
    virtual void printed(bool ok, const QString& error) = 0;
    // The number of panel lines whose work waits in the spool.
    virtual void waitingChanged(int waitingLines) = 0;
    // Whether lines are dispatched with the settings snapshot (the server did not answer).
    virtual void settingsFromSnapshot(bool fromSnapshot) = 0;
    // A batch line whose records are now all stored, and when; recordsStored() follows.
    virtual void lineStored(const QByteArray& line, const QDateTime& at) = 0;
    // The number of entries set aside because the database refused their records for good.
    virtual void setAsideChanged(int entries) = 0;
    // A received line was taken for serial noise (neither printed nor stored).
    virtual void noiseReceived() = 0;
    // The day capture was written (empty) or not (why).
    virtual void captureWritten(const QString& error) = 0;
};

} // namespace tovrel::printpipe
