/*
 * Takes the mean in one pass and the sample deviation in a second, which needs that mean.
 */
#include "platform/charts/control_limits.h"

#include <cmath>

namespace tovrel::charts {

ControlLimits controlLimits(std::span<const double> values) {
    ControlLimits limits;
    limits.count = static_cast<int>(values.size());
    if (values.empty()) return limits;
    double sum = 0;
    for (double v : values)
        sum += v;
    limits.mean = sum / limits.count;
    // A single value shows no spread and would make the divisor below 0, so sigma stays 0.
    if (limits.count < 2) return limits;
    double squares = 0;
    for (double v : values)
        squares += (v - limits.mean) * (v - limits.mean);
    limits.sigma = std::sqrt(squares / (limits.count - 1));
    return limits;
}

} // namespace tovrel::charts
