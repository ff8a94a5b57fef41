#pragma once

#include <thread>

namespace tovrel {

// Reads the system's font list (fontconfig's configuration files and caches, a few
// milliseconds, once per process) on a thread of its own, so that a screen being built
// meanwhile finds it ready for its first text instead of waiting for it there. The read is
// Qt's own, and Qt's font database is safe from any thread: whichever thread needs the list
// first reads it, the other waits for it. Made in the GUI thread after the application
// object; the thread is joined when this goes.
class FontListAside {
public:
    FontListAside();

private:
    std::jthread m_reader;
};

} // namespace tovrel
