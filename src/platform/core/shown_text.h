#pragma once

#include <QString>

namespace tovrel {

// A message as a box, a status line or the terminal shows it. A message made from outside
// text (a setting's value, a panel line) can be megabytes long, and a message box lays out
// all of it before it appears; what nobody can read is cut, and the cut is said.
inline constexpr qsizetype kMostShownCharacters = 2000;

// `text` unchanged up to `most` characters; longer, its first `most` characters (never half
// a surrogate pair) and a note of how many were left out.
QString shownText(const QString& text, qsizetype most = kMostShownCharacters);

} // namespace tovrel
