/*
 * Cuts long text for display and appends the number left out.
 */
#include "platform/core/shown_text.h"

namespace tovrel {

QString shownText(const QString& text, qsizetype most) {
    if (text.size() <= most) return text;
    qsizetype kept = most;
    // Dropping a split pair's first half keeps 1999 of 2000.
    if (kept > 0 && text.at(kept - 1).isHighSurrogate()) --kept;
    return text.left(kept) + QStringLiteral("… (%1자 생략)").arg(text.size() - kept);
}

} // namespace tovrel
