/*
 * Counts the occurrences held back and adds that number to the next text shown.
 */
#include "printpipe/capped_message.h"

namespace tovrel::printpipe {

std::optional<QString> CappedMessage::occurred() {
    const QDateTime now = m_clock.now();
    // If the clock was set back, the message shows at once.
    if (m_shownAt.isValid() && m_shownAt.secsTo(now) < 60 && m_shownAt <= now) {
        ++m_since;
        return std::nullopt;
    }
    QString text = m_text;
    if (m_since > 0) text += QStringLiteral(" (지난 표시 뒤 %1회 더)").arg(m_since);
    m_shownAt = now;
    m_since = 0;
    return text;
}

} // namespace tovrel::printpipe
