/*
 * Switches the terminal to unbuffered, silent input for the object's lifetime and polls it for
 * Esc.
 */
#include "cli/terminal_keys.h"

#include <termios.h>
#include <unistd.h>

namespace tovrel {

struct TerminalKeys::Saved {
    termios settings{};
};

TerminalKeys::TerminalKeys() {
    if (!::isatty(STDIN_FILENO)) return;
    m_saved = std::make_unique<Saved>();
    // Returning here leaves `m_terminal` false, so the destructor does not write back settings
    // that were never read.
    if (::tcgetattr(STDIN_FILENO, &m_saved->settings) != 0) return;
    termios raw = m_saved->settings;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0; // a read returns at once, with what has been typed
    raw.c_cc[VTIME] = 0;
    m_terminal = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

TerminalKeys::~TerminalKeys() {
    if (m_terminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &m_saved->settings);
}

bool TerminalKeys::escapePressed() {
    if (!m_terminal) return false;
    bool escape = false;
    char keys[64];
    // Drains all waiting input in chunks of 64 bytes; with VMIN and VTIME at 0 an empty queue ends
    // the loop.
    for (ssize_t n; (n = ::read(STDIN_FILENO, keys, sizeof keys)) > 0;)
        for (ssize_t i = 0; i < n; ++i)
            escape = escape || keys[i] == 27;
    return escape;
}

} // namespace tovrel
