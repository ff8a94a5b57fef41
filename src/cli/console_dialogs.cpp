/*
 * Writes messages and questions straight to stderr and returns at once, so a run without a screen
 * never waits for a person.
 */
#include "cli/console_dialogs.h"

#include "platform/core/shown_text.h"

#include <cstdio>

namespace tovrel {
namespace {

void print(const QString& title, const QString& text) {
    QString line = shownText(text);
    // A bare carriage return would send a terminal back to the line's start and overwrite it.
    line.replace(u'\r', u'\n');
    const QString out = title.isEmpty() ? line : title + QStringLiteral(": ") + line;
    std::fprintf(stderr, "%s\n", out.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace

void ConsoleDialogs::message(const QString& text, const QString& title, Icon) {
    print(title, text);
}

bool ConsoleDialogs::ask(const QString& text, const QString& title, Icon) {
    print(title, text + QStringLiteral(" (answered No)"));
    return false;
}

} // namespace tovrel
