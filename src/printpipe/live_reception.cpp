/*
 * Passes a device's bytes one at a time to `m_lines`, which keeps an unfinished line between
 * calls; a line may therefore arrive in pieces, and one arrival may complete several.
 */
#include "printpipe/live_reception.h"

#include "platform/core/dialogs.h"

namespace tovrel::printpipe {

LiveReception::LiveReception(QIODevice& device, std::function<void(const QByteArray&)> supprt,
                             Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_device(device), m_supprt(std::move(supprt)), m_dialogs(dialogs) {
    connect(&m_device, &QIODevice::readyRead, this, &LiveReception::readArrived);
}

void LiveReception::readArrived() {
    // Each byte's outcome is handled before the next byte, so lines and messages keep their order
    // of arrival.
    for (const char byte : m_device.readAll()) {
        const CaptureLines::Step step = m_lines.take(byte);
        if (step.line) m_supprt(*step.line);
        if (step.dropped) m_dialogs.message(kLineTooLongMessage);
    }
}

} // namespace tovrel::printpipe
