/*
 * Opens, looks up and closes sessions in a map keyed by the SHA-256 of the token.
 */
#include "web/sessions.h"

#include "platform/core/clock.h"

#include <QCryptographicHash>

#include <sodium.h>
#include <stdexcept>

namespace tovrel::web {
namespace {

QByteArray hashOf(const QByteArray& token) {
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256);
}

} // namespace

QByteArray Sessions::open(const QString& user) {
    // sodium_init returns 1 when the library is already running, so calling it for each session is
    // harmless.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be started");
    QByteArray random(32, '\0');
    randombytes_buf(random.data(), static_cast<std::size_t>(random.size()));
    const QByteArray token = random.toHex();
    const QDateTime now = m_clock.now();
    // Sessions whose browser never came back are dropped here, at the next sign-in.
    std::erase_if(m_sessions, [&now](const auto& kept) { return kept.second.expires <= now; });
    m_sessions[hashOf(token)] = {user, now.addSecs(kSessionSeconds)};
    return token;
}

std::optional<QString> Sessions::user(const QByteArray& token) {
    // 32 bytes as hex are 64 characters; other lengths, including a missing cookie, end here
    // without hashing.
    if (token.size() != 64) return std::nullopt;
    const auto found = m_sessions.find(hashOf(token));
    if (found == m_sessions.end()) return std::nullopt;
    // The end is fixed at sign-in and not moved by use: opened at 08:00, a session ends at 18:00.
    if (found->second.expires <= m_clock.now()) {
        m_sessions.erase(found);
        return std::nullopt;
    }
    return found->second.user;
}

void Sessions::close(const QByteArray& token) {
    m_sessions.erase(hashOf(token));
}

} // namespace tovrel::web
