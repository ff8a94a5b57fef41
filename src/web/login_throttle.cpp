#include "web/login_throttle.h"

#include "platform/core/clock.h"

#include <algorithm>

namespace tovrel::web {
namespace {

constexpr int kLongestWaitSeconds = 300;
// Addresses remembered at most; the oldest waits are dropped first beyond it.
constexpr std::size_t kMaxAddresses = 4096;

QString keyOf(const QHostAddress& peer) {
    // An IPv4 client reaching an IPv6 socket shows as ::ffff:a.b.c.d: one address either way.
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : peer.toString();
}

} // namespace

int LoginThrottle::waitSeconds(const QHostAddress& peer) const {
    const auto found = m_failures.find(keyOf(peer));
    if (found == m_failures.end()) return 0;
    // Whole seconds, rounded up: 0.4 s still to wait is a wait.
    const qint64 left = m_clock.now().msecsTo(found->second.nextTry);
    return left > 0 ? static_cast<int>((left + 999) / 1000) : 0;
}

void LoginThrottle::failed(const QHostAddress& peer) {
    const QDateTime now = m_clock.now();
    if (m_failures.size() >= kMaxAddresses)
        std::erase_if(m_failures, [&now](const auto& kept) { return kept.second.nextTry <= now; });
    Failures& failures = m_failures[keyOf(peer)];
    failures.count = std::min(failures.count + 1, 20);
    const int wait = std::min(1 << (failures.count - 1), kLongestWaitSeconds);
    failures.nextTry = now.addSecs(wait);
}

void LoginThrottle::succeeded(const QHostAddress& peer) {
    m_failures.erase(keyOf(peer));
}

} // namespace tovrel::web
