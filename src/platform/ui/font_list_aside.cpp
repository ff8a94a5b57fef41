#include "platform/ui/font_list_aside.h"

#include "platform/ui/image_format_plugins.h"

#include <QFontDatabase>
#include <QList>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <atomic>

namespace tovrel {
namespace {

// The one reader of the process, for awaitConfiguration().
std::atomic<FontListAside*> g_reader = nullptr;

} // namespace

FontListAside::FontListAside() {
    m_reader = std::jthread([this](const std::stop_token& stop) {
        FcInit();
        std::unique_lock lock(m_mutex);
        m_configured = true;
        m_changed.notify_all();
        if (!m_changed.wait(lock, stop, [this] { return m_applicationMade; })) return;
        lock.unlock();
        QFontDatabase::families();
        // The thread is done long before the screen's first text: it also opens the image
        // plugins the screen's icons would otherwise open in the GUI thread.
        loadImageFormatPlugins();
    });
    FontListAside* none = nullptr;
    g_reader.compare_exchange_strong(none, this);
}

FontListAside::~FontListAside() {
    FontListAside* self = this;
    g_reader.compare_exchange_strong(self, nullptr);
}

void FontListAside::applicationMade() {
    QFontDatabase::standardSizes();
    const std::scoped_lock lock(m_mutex);
    m_applicationMade = true;
    m_changed.notify_all();
}

void FontListAside::awaitConfiguration() {
    FontListAside* reader = g_reader.load();
    if (!reader) return;
    std::unique_lock lock(reader->m_mutex);
    reader->m_changed.wait(lock, [reader] { return reader->m_configured; });
}

void FontListAside::finish() {
    // A thread still waiting for an application that was never made reads nothing more.
    m_reader.request_stop();
    if (m_reader.joinable()) m_reader.join();
}

} // namespace tovrel
