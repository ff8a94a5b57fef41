#pragma once

#include "printpipe/live_reception.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QObject>
#include <QTimer>

namespace tovrel {
class Clock;
class Dialogs;
} // namespace tovrel

namespace tovrel::printpipe {

class PrintPipeline;

// The listening service's loop around the pipeline: the panel's printer output cut into lines
// and dispatched as it arrives, what waits tried again on a timer between lines, and a stop
// that lets a line that has begun to arrive finish first.
class PipelineService : public QObject {
    Q_OBJECT
public:
    struct Timings {
        int retryMs = 30000;      // what waits is tried again this often between lines
        int lineEndWaitMs = 3000; // a stop waits this long for the rest of a begun line
        int stopLookMs = 50;
    };

    PipelineService(QIODevice& panel, PrintPipeline& pipeline, Dialogs& dialogs, const Clock& clock,
                    Timings timings);
    PipelineService(QIODevice& panel, PrintPipeline& pipeline, Dialogs& dialogs, const Clock& clock)
        : PipelineService(panel, pipeline, dialogs, clock, Timings{}) {}

    // Finishes what a crash or a stop left (the journal stored as far as it goes) and starts
    // the retry timer.
    void start();
    // Asks the loop to end: stopped() follows once no line is half-way in, or the wait for
    // its end is over. A second request changes nothing.
    void stop();
    bool isStopping() const { return m_stopping.isValid(); }

signals:
    // The loop has ended; `lineCut`: part of a line had arrived and its end did not.
    void stopped(bool lineCut);

private:
    void lookAtStop();

    PrintPipeline& m_pipeline;
    LiveReception m_reception;
    Timings m_timings;
    QTimer m_retry;
    QTimer m_stopLook;
    QElapsedTimer m_stopping;
};

} // namespace tovrel::printpipe
