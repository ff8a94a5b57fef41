#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace tovrel {

// Turns SIGTERM, SIGINT and SIGHUP (the operating system shutting down, a terminal closed)
// into a call on the event loop, so the shutdown handler's clean-up runs for them too.
class OsSignals final : public QObject {
public:
    explicit OsSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~OsSignals() override;

    // Whether one of the signals came since this object was made: for loops that do not
    // return to the event loop before they end (a replay checks it between bytes).
    static bool received();

private:
    std::function<void()> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace tovrel
