#pragma once

#include "platform/core/clock.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tovrel::printpipe {

// A message that a flood of bad input would repeat (a dropped byte, a line of serial noise):
// shown the first time, then at most once a minute, saying how often it came meanwhile.
class CappedMessage {
public:
    CappedMessage(QString text, const Clock& clock) : m_text(std::move(text)), m_clock(clock) {}

    // The text to show for this occurrence; nullopt while the minute has not passed.
    std::optional<QString> occurred();

private:
    QString m_text;
    const Clock& m_clock;
    QDateTime m_shownAt;
    int m_since = 0; // occurrences not shown since then
};

} // namespace tovrel::printpipe
