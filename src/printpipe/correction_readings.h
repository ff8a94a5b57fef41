#pragma once

#include "printpipe/panel_batch_line.h"

#include <optional>

namespace tovrel::printpipe {

// The moistures, bin contents and sludge ratio one field mix correction runs with, percent,
// under the column names of the pp1 time band that supplies them.
struct CorrectionReadings {
    // Surface moisture of gravel 1–4 and of sand 1 and 2.
    double smg1 = 0, smg2 = 0, smg3 = 0, smg4 = 0;
    double sms1 = 0, sms2 = 0;
    // Gravel 1–4 retained in the sand-1 bin and in the sand-2 bin.
    double ejs1g1 = 0, ejs1g2 = 0, ejs1g3 = 0, ejs1g4 = 0;
    double ejs2g1 = 0, ejs2g2 = 0, ejs2g3 = 0, ejs2g4 = 0;
    // Sand 1 and 2 passing in the gravel-1 … gravel-4 bin.
    double ejg1s1 = 0, ejg1s2 = 0, ejg2s1 = 0, ejg2s2 = 0;
    double ejg3s1 = 0, ejg3s2 = 0, ejg4s1 = 0, ejg4s2 = 0;
    // Sludge ratio SL.
    double hoy1 = 0;

    bool operator==(const CorrectionReadings&) const = default;
};

// "ds": the time band's readings, the record goes to ds1000000. "da": the panel's own
// readings in place of eight of them, the record goes to da1000000.
enum class CorrectionMode { Ds, Da };

// The readings a correction of `batch` runs with. A batch in a time band takes the band's;
// one outside every band has no bin contents and keeps the moistures and SL of `previous`,
// the readings the last correction ran with. In mode "da" the panel's MOG1, MOG2, MOS1,
// MOS2, G1S1, G2S2, S1G1 and S2G2 then replace smg1, smg2, sms1, sms2, ejg1s1, ejg2s2,
// ejs1g1 and ejs2g2.
CorrectionReadings readingsInUse(CorrectionMode mode, const std::optional<CorrectionReadings>& band,
                                 const CorrectionReadings& previous, const PanelBatchLine& batch);

} // namespace tovrel::printpipe
