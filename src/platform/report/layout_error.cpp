/*
 * Builds the one-line message for a layout error, leaving out the line and the tag when unset.
 */
#include "platform/report/layout_error.h"

#include <QFileInfo>

namespace tovrel::report {

QString LayoutError::text() const {
    QString out = QFileInfo(file).fileName();
    if (line > 0) out += QStringLiteral(" %1행").arg(line);
    if (!tag.isEmpty()) out += QStringLiteral(" <%1>").arg(tag);
    return out + QStringLiteral(": ") + problem;
}

} // namespace tovrel::report
