#pragma once

namespace tovrel::printpipe {

// A named place between two steps of a line's handling where the process may be made to die
// as kill -9 would end it: TOVREL_CRASH_AT=name kills it the first time it passes there,
// name:N the N-th time. Compiled into every build, so the crash tests and the kill soak run
// the program the plant runs; without the variable it costs one comparison.
void crashPoint(const char* name);

} // namespace tovrel::printpipe
