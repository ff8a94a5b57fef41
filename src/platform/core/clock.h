#pragma once

#include <QDateTime>

namespace tovrel {

// Where "now" comes from: the wall clock in the application, a fixed time in tests.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// The wall clock's time on a day fixed at start (the replay of a past day).
class StartDayClock final : public Clock {
public:
    explicit StartDayClock(QDate day) : m_day(day) {}
    QDateTime now() const override { return QDateTime(m_day, QTime::currentTime()); }

private:
    QDate m_day;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at) : m_at(std::move(at)) {}
    QDateTime now() const override { return m_at; }
    void set(QDateTime at) { m_at = std::move(at); }

private:
    QDateTime m_at;
};

} // namespace tovrel
