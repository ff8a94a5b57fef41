#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tovrel {

// A password typed on the terminal without echo after `prompt` (on stderr), or the first
// line of standard input when that is no terminal (scripts, tests). Nullopt at the end of
// input. The line end is dropped; the text is not kept anywhere else.
std::optional<QByteArray> readPassword(const QString& prompt);
// Whether standard input is a terminal (a typed password is asked twice).
bool inputIsTerminal();

} // namespace tovrel
