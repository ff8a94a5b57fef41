#pragma once

#include <QDateTime>
#include <QHostAddress>

#include <map>

namespace tovrel {
class Clock;
}

namespace tovrel::web {

// Failed logins slowed down per address: after each failure the address waits twice as long
// before its next try (1 s, 2 s, 4 s … up to 5 minutes); a success clears it.
class LoginThrottle {
public:
    explicit LoginThrottle(const Clock& clock) : m_clock(clock) {}

    // Seconds the address must still wait; 0 when it may try.
    int waitSeconds(const QHostAddress& peer) const;
    void failed(const QHostAddress& peer);
    void succeeded(const QHostAddress& peer);

private:
    struct Failures {
        int count = 0;
        QDateTime nextTry;
    };
    const Clock& m_clock;
    std::map<QString, Failures> m_failures; // by address
};

} // namespace tovrel::web
