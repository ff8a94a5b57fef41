/*
 * Picks the percentages for one correction in two layers: first the time band or the previous
 * readings, then, in mode Da, the panel's own values on top.
 */
#include "printpipe/correction_readings.h"

namespace tovrel::printpipe {

CorrectionReadings readingsInUse(CorrectionMode mode, const std::optional<CorrectionReadings>& band,
                                 const CorrectionReadings& previous, const PanelBatchLine& batch) {
    CorrectionReadings readings;
    if (band) {
        readings = *band;
    } else {
        readings.smg1 = previous.smg1;
        readings.smg2 = previous.smg2;
        readings.smg3 = previous.smg3;
        readings.smg4 = previous.smg4;
        readings.sms1 = previous.sms1;
        readings.sms2 = previous.sms2;
        readings.hoy1 = previous.hoy1;
    }
    // Must come after the base is filled, or the band would overwrite the panel's values. With
    // smg1 1.5 in the band and mog1 0.8, Ds uses 1.5 and Da 0.8.
    if (mode == CorrectionMode::Da) {
        readings.smg1 = batch.mog1;
        readings.smg2 = batch.mog2;
        readings.sms1 = batch.mos1;
        readings.sms2 = batch.mos2;
        readings.ejg1s1 = batch.g1s1;
        readings.ejg2s2 = batch.g2s2;
        readings.ejs1g1 = batch.s1g1;
        readings.ejs2g2 = batch.s2g2;
    }
    return readings;
}

} // namespace tovrel::printpipe
