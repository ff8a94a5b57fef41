/*
 * Passes every byte the device delivers through one CaptureLines, so a line split across several
 * reads is still handed on whole.
 */
#include "printpipe/live_reception.h"

#include "platform/core/dialogs.h"

namespace tovrel::printpipe {

LiveReception::LiveReception(QIODevice& device, std::function<void(const QByteArray&)> supprt,
                             Dialogs& dialogs, const Clock& clock, QObject* parent)
    : QObject(parent), m_device(device), m_supprt(std::move(supprt)), m_dialogs(dialogs),
      m_tooLong(kLineTooLongMessage, clock) {
    connect(&m_device, &QIODevice::readyRead, this, &LiveReception::readArrived);
}

void LiveReception::readArrived() {
    for (const char byte : m_device.readAll()) {
        const CaptureLines::Step step = m_lines.take(byte);
        if (step.line) m_supprt(*step.line);
        // occurred() yields a text only when a message is due, so a burst of dropped bytes need
        // not open a dialog for each.
        if (step.dropped)
            if (const std::optional<QString> text = m_tooLong.occurred()) m_dialogs.message(*text);
    }
}

} // namespace tovrel::printpipe
