#pragma once

#include "platform/db/connections.h"
#include "printpipe/correction_readings.h"
#include "printpipe/field_mix.h"
#include "printpipe/synthesized_amounts.h"
#include "shell/mix_designs.h"
#include "shell/plant_tables.h"

#include <QString>
#include <optional>
#include <vector>

namespace tovrel {
struct RunState;
}

namespace tovrel::printpipe {

// What the pipeline reads from unit 1's basic data for every line, whatever unit printed
// it: the print mode, the tolerances and increments, the time bands with the current mix
// number, and the current mix set.
struct PipelineSettings {
    PrintMode mode = PrintMode::Actual; // no etc1 row prints as received
    ToleranceSettings tolerances;       // all 0 without a rand1 row
    std::vector<TimeBandRow> bands;     // pp1 rows in identity order
    QString msx;                        // sx of the first pp1 row
    std::vector<MixDesign> mixSet;      // designs of that mix number, by code
    bool operator==(const PipelineSettings&) const = default;
};

// The reads of unit 1's basic data for the run's corporation and plant, made for every
// line, each statement prepared once for the reader's life. Nothing read is kept: the
// basic-data screens may change the settings between two lines. Throws DbException when a
// read fails (the server is away).
class PipelineSettingsReads {
public:
    explicit PipelineSettingsReads(const db::Connection& connection);

    // The print mode alone (`prt` of the first etc1 row): 0 or no row prints as received.
    PrintMode printMode(const RunState& state);
    // The rest of the settings for a line whose print mode was just read.
    PipelineSettings settings(const RunState& state, PrintMode mode);

private:
    PlantSettingsReads m_unit1;
    MixDesignReads m_designs;
};

// The settings of rand1 in the materials' order (G3/G4 `g3`/`g4`, S1/S2, C1–C3, W1, W2,
// AD1–AD5), increments as stored.
ToleranceSettings toleranceSettings(const RandRow& row);
// The band's readings under their column names.
CorrectionReadings bandReadings(const TimeBandRow& band);
// The band that holds the batch time (HHMM), if any.
std::optional<CorrectionReadings> bandFor(const std::vector<TimeBandRow>& bands, const QString& hhmm);
// The design amounts a batch of mix code `sno` is made to (the set's lowest code when the
// code is missing; zeros for an empty set).
DesignAmounts designFor(const std::vector<MixDesign>& mixSet, double sno);

} // namespace tovrel::printpipe
