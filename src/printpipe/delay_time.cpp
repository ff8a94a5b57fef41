/*
 * Waits by polling the given clock against a deadline fixed once at entry, so zero `seconds`
 * returns without calling `idle`.
 */
#include "printpipe/delay_time.h"

#include "platform/core/clock.h"

namespace tovrel::printpipe {

void delay_time(double seconds, const Clock& clock, const std::function<void()>& idle) {
    const QDateTime until = clock.now().addMSecs(static_cast<qint64>(seconds * 1000));
    while (clock.now() < until)
        idle();
}

} // namespace tovrel::printpipe
