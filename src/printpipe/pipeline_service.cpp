/*
 * Drives the pipeline from the event loop: arriving lines go to supprt(), one timer retries the
 * spool, and after stop() another polls until no partial line is held or the wait expires.
 */
#include "printpipe/pipeline_service.h"

#include "printpipe/print_pipeline.h"

namespace tovrel::printpipe {

PipelineService::PipelineService(QIODevice& panel, PrintPipeline& pipeline, Dialogs& dialogs,
                                 const Clock& clock, Timings timings)
    : m_pipeline(pipeline),
      m_reception(
          panel, [this](const QByteArray& line) { m_pipeline.supprt(line); }, dialogs, clock),
      m_timings(timings) {
    connect(&m_retry, &QTimer::timeout, this, [this] { m_pipeline.retrySpool(); });
    connect(&m_stopLook, &QTimer::timeout, this, &PipelineService::lookAtStop);
}

void PipelineService::start() {
    m_pipeline.retrySpool();
    m_retry.start(m_timings.retryMs);
}

void PipelineService::stop() {
    // Restarting the clock on a second request would lengthen the wait.
    if (m_stopping.isValid()) return;
    m_stopping.start();
    m_stopLook.start(m_timings.stopLookMs);
    // With no partial line held, stopped() is emitted before stop() returns, so receivers must be
    // connected beforehand.
    lookAtStop();
}

void PipelineService::lookAtStop() {
    const bool partOfALine = m_reception.holdsPartOfALine();
    if (partOfALine && m_stopping.elapsed() < m_timings.lineEndWaitMs) return;
    m_stopLook.stop();
    m_retry.stop();
    emit stopped(partOfALine);
}

} // namespace tovrel::printpipe
