#pragma once

#include "platform/core/random.h"

namespace tovrel::printpipe {

// One synthesized amount: `amountPerM3` × `volume`, moved by a random part of `tolerance`
// percent and snapped to a multiple of `increment`. One draw r decides both: an even
// integer part of r × 1000 moves the amount up by tolerance × r percent and snaps it up to
// the next multiple, an odd one moves it down and snaps it down to the multiple at or below.
// The moved amount is first rounded to `decimals` places, halves away from zero.
//
// The remainder is taken on the amounts in millionths as whole numbers, so an amount that
// lies on a multiple of a fractional increment (7.32 of 0.02) is recognised as one. An
// increment of 0 or below snaps nothing. An amount per m³ of 0 gives 0. Every call takes
// exactly one draw, so the materials of a batch draw in step whatever their amounts.
//
// `fullStepUp`: an upward draw always adds increment − remainder, so an amount that lies on a
// multiple rises by a whole increment (the synthesized production listing draws so).
double F_RAND(double amountPerM3, double volume, double tolerance, double increment, int decimals,
              Random& random, bool fullStepUp = false);

} // namespace tovrel::printpipe
