/*
 * Carries signals from the handler to the Qt event loop through a socket pair. The handler sets a
 * flag and writes one byte; the notifier on the other end reads it and calls m_onSignal in
 * ordinary code, where Qt may be used.
 */
#include "cli/os_signals.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace tovrel {
namespace {

int g_signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t g_received = 0;

// Runs in signal context, so it keeps to a sig_atomic_t store and write(), which is
// async-signal-safe.
void forwardSignal(int number) {
    g_received = 1;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[0], &byte, 1);
}

} // namespace

OsSignals::OsSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal)) {
    g_received = 0;
    // Without the pair no handler is installed, and the signals keep the action they had.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
    m_notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[1], &byte, 1);
        m_onSignal();
    });
    struct sigaction action = {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        sigaction(number, &action, nullptr);
}

OsSignals::~OsSignals() {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        sigaction(number, &action, nullptr);
    ::close(g_signalPipe[0]);
    ::close(g_signalPipe[1]);
    g_signalPipe[0] = g_signalPipe[1] = -1;
}

bool OsSignals::received() {
    return g_received != 0;
}

} // namespace tovrel
