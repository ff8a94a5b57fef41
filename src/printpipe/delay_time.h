#pragma once

#include <functional>

namespace tovrel {
class Clock;
}

namespace tovrel::printpipe {

// `delay_time`: returns once `seconds` have passed on `clock`, calling `idle` while it
// waits (the application keeps its events going there; a test moves its clock on).
void delay_time(double seconds, const Clock& clock, const std::function<void()>& idle);

} // namespace tovrel::printpipe
