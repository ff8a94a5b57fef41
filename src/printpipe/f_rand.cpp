#include "printpipe/f_rand.h"

#include "platform/text/number_field.h"

#include <cmath>
#include <cstdint>

namespace tovrel::printpipe {
namespace {

// Increments are entered with at most two decimals and amounts rounded to at most two, so
// millionths hold both exactly, with room for any plant's kilograms in 64 bits.
constexpr double kScale = 1e6;

std::int64_t scaled(double value) {
    return std::llround(value * kScale);
}

double snapped(double amount, double increment, bool up, bool fullStepUp) {
    const std::int64_t step = scaled(increment);
    if (step <= 0) return amount;
    const std::int64_t whole = scaled(amount);
    const std::int64_t remainder = ((whole % step) + step) % step;
    if (remainder == 0 && !(up && fullStepUp)) return amount;
    const std::int64_t multiple = up ? whole + step - remainder : whole - remainder;
    return static_cast<double>(multiple) / kScale;
}

} // namespace

double F_RAND(double amountPerM3, double volume, double tolerance, double increment, int decimals,
              Random& random, bool fullStepUp) {
    const double r = random.next();
    if (amountPerM3 == 0) return 0;
    const bool up = static_cast<std::int64_t>(r * 1000) % 2 == 0;
    const double factor = up ? 1 + tolerance * r / 100 : 1 - tolerance * r / 100;
    const double moved = roundHalfAway(amountPerM3 * volume * factor, decimals);
    return snapped(moved, increment, up, fullStepUp);
}

} // namespace tovrel::printpipe
