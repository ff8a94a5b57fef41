#pragma once

#include <memory>

namespace tovrel {

// The keys typed on the terminal a command runs in, read without waiting and without
// echo while this object lives (the terminal's settings are put back afterwards). Ctrl+C
// still raises SIGINT. Does nothing when standard input is no terminal.
class TerminalKeys {
public:
    TerminalKeys();
    ~TerminalKeys();
    TerminalKeys(const TerminalKeys&) = delete;
    TerminalKeys& operator=(const TerminalKeys&) = delete;

    // Whether Esc was typed since the last call; other keys are dropped.
    bool escapePressed();

private:
    struct Saved;
    std::unique_ptr<Saved> m_saved; // the terminal's own settings
    bool m_terminal = false;
};

} // namespace tovrel
