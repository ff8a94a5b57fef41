/*
 * Reads one line from standard input as a password, with echo switched off around the read when it
 * is a terminal.
 */
#include "cli/terminal_password.h"

#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace tovrel {

bool inputIsTerminal() {
    return isatty(STDIN_FILENO) == 1;
}

std::optional<QByteArray> readPassword(const QString& prompt) {
    const bool terminal = inputIsTerminal();
    termios saved{};
    if (terminal) {
        std::fprintf(stderr, "%s", prompt.toLocal8Bit().constData());
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also discards keys typed before the prompt, so they do not become part of the
        // password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    bool got = false;
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        // Set before the newline test, so a bare Enter gives an empty password, while immediate
        // end of input gives nullopt.
        got = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputc('\n', stderr);
    }
    // Input with CRLF line ends: "abc\r\n" gives "abc".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!got) return std::nullopt;
    QByteArray password(line.data(), static_cast<qsizetype>(line.size()));
    std::fill(line.begin(), line.end(), '\0');
    return password;
}

} // namespace tovrel
