#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tovrel {

// Reads the system's font list on a thread of its own, so that a screen being built
// meanwhile finds it ready for its first text instead of waiting for it there. Most of the
// read is fontconfig's loading of its configuration files and caches (a few milliseconds,
// once per process), which needs no application object: it starts when this is made, before
// the application object. Qt's own list, read from that configuration, follows once the
// application exists (applicationMade()). Qt's font database is safe from any thread:
// whichever thread needs the list first reads it, the other waits for it. The thread ends
// by opening Qt's image-format plugins (loadImageFormatPlugins()) for the screen's icons.
class FontListAside {
public:
    FontListAside();
    ~FontListAside();
    FontListAside(const FontListAside&) = delete;
    FontListAside& operator=(const FontListAside&) = delete;

    // In the GUI thread, once the application object exists: the platform's font database
    // object is made here (making it reads nothing), and the thread goes on to Qt's list.
    void applicationMade();
    // Waits for fontconfig's configuration, before a first text: Qt would otherwise load a
    // second copy of it in the calling thread instead of waiting for this one.
    static void awaitConfiguration();
    // Waits for the whole read; before the application object goes.
    void finish();

private:
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    bool m_applicationMade = false;
    bool m_configured = false;
    std::jthread m_reader; // last: it starts once the members above exist
};

} // namespace tovrel
