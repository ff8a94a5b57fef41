#pragma once

#include "platform/core/random.h"

#include <QList>

#include <initializer_list>

namespace tovrel::test {

// A random source that returns the given values in turn and then keeps returning the last
// one, so a test knows every draw; `draws()` counts how many were taken.
class FixedRandom final : public Random {
public:
    FixedRandom(std::initializer_list<double> values) : m_values(values) {}
    double next() override {
        const double value = m_values.isEmpty() ? 0.0 : m_values[std::min(m_draws, m_values.size() - 1)];
        ++m_draws;
        return value;
    }
    qsizetype draws() const { return m_draws; }

private:
    QList<double> m_values;
    qsizetype m_draws = 0;
};

} // namespace tovrel::test
