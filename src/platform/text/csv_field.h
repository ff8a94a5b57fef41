#pragma once

#include <QString>

namespace tovrel {

// A value as one field of a CSV line: as it is, or in double quotes (inner quotes doubled)
// when it holds a comma, a quote or a line break.
inline QString csvField(QString text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

} // namespace tovrel
