#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <map>
#include <optional>

namespace tovrel {
class Clock;
}

namespace tovrel::web {

// How long a session lasts after its sign-in; a shift and a bit.
inline constexpr int kSessionSeconds = 10 * 3600;

// The signed-in sessions of a server, in memory only (a restart signs everyone out). A
// token is 32 random bytes from libsodium, as hex; only its hash is kept.
class Sessions {
public:
    explicit Sessions(const Clock& clock) : m_clock(clock) {}

    // A new session of the user: the token for the cookie.
    QByteArray open(const QString& user);
    // The user of a live session; nullopt for an unknown or expired token.
    std::optional<QString> user(const QByteArray& token);
    void close(const QByteArray& token);

private:
    struct Session {
        QString user;
        QDateTime expires;
    };
    const Clock& m_clock;
    std::map<QByteArray, Session> m_sessions; // by the token's hash
};

} // namespace tovrel::web
