#pragma once

#include <QByteArray>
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
};

} // namespace tovrel::printpipe
