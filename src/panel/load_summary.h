#pragma once

#include "panel/day_row.h"

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace tovrel::panel {

// Where a truck load ends. `next` is null after the last row of the day. A boundary that
// says false for the last row leaves the batches after the day's last load without
// summary rows.
using LoadBoundary = std::function<bool(const DayRow& current, const DayRow* next)>;

// A load ends before a batch whose counter is 1, and at the end.
bool endsBeforeFirstBatch(const DayRow& current, const DayRow* next);
// The panel-status boundary: as endsBeforeFirstBatch, and also with a batch whose counter is
// a multiple of 11. The panel numbers a load's last batch so (11, 22, 33 …); a load of one
// batch carries 11, not 1, and would otherwise run into the load before it.
bool endsPanelStatusLoad(const DayRow& current, const DayRow* next);
// The actual-weighing boundary: a load ends with a batch whose counter is a multiple of 11.
bool endsOnMultipleOf11(const DayRow& current, const DayRow* next);
// The panel-server boundary: a load ends before a change of truck number, and at the end.
bool endsOnTruckChange(const DayRow& current, const DayRow* next);

// The materials summed per load on the panel-status screen: G1, G2, S1–S3, C1–C4, W1–W3
// and AD1–AD7 (G3, G4 and S4 are not).
std::span<const BatchRecordMaterial> panelStatusMaterials();

struct LoadSummaryRules {
    LoadBoundary endsLoad = endsPanelStatusLoad;
    std::span<const BatchRecordMaterial> materials = panelStatusMaterials();
    // Called on each of a load's three summary rows with the load's last batch, for
    // columns a caller's table carries beyond the common ones.
    std::function<void(const DayRow& lastBatch, DayRow& summary)> decorate;
};

// Weighing error of one load in percent, one decimal, halves away from zero:
// (weighed − set) ÷ set × 100, 0 when the set quantity is 0.
double weighingError(double weighed, double set);

// The day's rows, in order, with the three summary rows after the last batch of every
// load: the set sums (kind 1), the weighed sums (kind 2) and the errors (kind 3, `sl` 1).
// Summary rows take date, time, sno and the batch counter of the load's last batch; bno
// and cno are empty; m3 and the moisture and grading values the screens show are 0; the
// material columns hold the sums or errors of the summed materials and 0 for the others;
// all else stays empty. Errors: each summed material on its own, except that W1 holds the
// error of W1 + W2 together (W2, W3 0) and AD1 that of all admixtures together (AD2–AD7 0).
// A batch without its set record counts as 0 set.
std::vector<DayRow> withLoadSummaries(std::span<const DayRow> rows, const LoadSummaryRules& rules = {});
// The same, taking the rows over instead of copying them.
std::vector<DayRow> takeWithLoadSummaries(std::vector<DayRow> rows, const LoadSummaryRules& rules = {});
// The same rows one at a time, for rows made as they go that need not be held at once:
// `next` fills in the next row (false after the last) and `sink` takes every row and, after
// the last batch of each load, its three summary rows, in order.
void streamWithLoadSummaries(const std::function<bool(DayRow&)>& next, const LoadSummaryRules& rules,
                             const std::function<void(DayRow&&)>& sink);

// A tolerance band of the error row, percent, both limits inside.
struct ToleranceBand {
    double lower = 0;
    double upper = 0;
    bool contains(double error) const { return error >= lower && error <= upper; }
};
// G and S ±3; C1 −1…+2; C2–C4 ±2; W −2…+1; AD ±3. Materials without a band (S4, C5, W4,
// W5) are never outside.
std::optional<ToleranceBand> toleranceBand(BatchRecordMaterial material);
// True when the error lies outside the material's band.
bool outsideBand(BatchRecordMaterial material, double error);

// The left join of the day's weighed records with its set records (their quantities in
// `amounts`, as read) on equal bno and time,
// ordered by time, then bno. A weighed record without a set record keeps null set
// quantities and is marked setMissing. Empty C4 quantities become 0 when the flags ask so.
struct JoinOptions {
    bool weighedC4AsZero = true;
    bool setC4AsZero = true;
};
std::vector<DayRow> joinSetRecords(std::vector<DayRow> weighed, std::span<const DayRow> set,
                                   const JoinOptions& options = {});

} // namespace tovrel::panel
