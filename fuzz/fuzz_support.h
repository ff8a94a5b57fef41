#pragma once

#include "platform/core/dialogs.h"

#include <QByteArray>
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

namespace tovrel::fuzz {

// The fuzzer's bytes as a QByteArray that owns a copy (the input buffer ends where it ends:
// a read past it is what the sanitizer must see, not a read into a copy's spare room).
inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Messages and questions go nowhere: a run makes millions of them.
class SilentDialogs final : public Dialogs {
public:
    void message(const QString&, const QString&, Icon) override {}
    bool ask(const QString&, const QString&, Icon) override { return false; }
    void notice(const QString&) override {}
};

// Qt's text codecs and file system calls want an application object.
inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

} // namespace tovrel::fuzz
