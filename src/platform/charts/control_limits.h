#pragma once

#include <span>

namespace tovrel::charts {

// The limits of a Shewhart control chart over a series of test values: the mean and the
// lines at two and three standard deviations either side (the sample deviation, n − 1).
// With fewer than two values the deviation is 0 and every line lies on the mean.
struct ControlLimits {
    double mean = 0;
    double sigma = 0;
    int count = 0;

    double lower(int sigmas) const { return mean - sigmas * sigma; }
    double upper(int sigmas) const { return mean + sigmas * sigma; }
    // Strictly beyond the line at `sigmas` deviations; never for a series without spread.
    bool outside(double value, int sigmas) const {
        return sigma > 0 && (value < lower(sigmas) || value > upper(sigmas));
    }
};

ControlLimits controlLimits(std::span<const double> values);

} // namespace tovrel::charts
