#include "platform/ui/image_format_plugins.h"

#include <QBuffer>
#include <QImageReader>

namespace tovrel {

void loadImageFormatPlugins() {
    // Choosing a reader for a named format asks each plugin in turn; the empty buffer is
    // then read by none of them.
    QBuffer nothing;
    nothing.open(QIODevice::ReadOnly);
    QImageReader reader(&nothing, "png");
    reader.canRead();
}

} // namespace tovrel
