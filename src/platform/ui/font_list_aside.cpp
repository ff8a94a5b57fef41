#include "platform/ui/font_list_aside.h"

#include <QFontDatabase>
#include <QList>
#include <QStringList>

namespace tovrel {

// The platform's font database object is made here, in the GUI thread (asking it for its
// sizes makes it and reads nothing), so that only the list itself is read aside.
FontListAside::FontListAside() {
    QFontDatabase::standardSizes();
    m_reader = std::jthread([] { QFontDatabase::families(); });
}

} // namespace tovrel
