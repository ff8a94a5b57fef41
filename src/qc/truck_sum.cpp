/*
 * Folds the day's batches into one row per truck load in a single pass. One accumulator row
 * gathers quantities and moisture batch by batch until a batch's counter ends the load; then that
 * batch's other columns are copied in, the row is stored and the sums restart. Quality values are
 * derived only afterwards, from complete sums. Nothing here sorts, so the batches have to arrive
 * in time order.
 */
#include "qc/truck_sum.h"

#include "platform/text/number_field.h"
#include "qc/quality.h"

#include <array>
#include <cmath>

namespace tovrel::qc {

namespace {

// The quantities a truck row sums over its load.
const std::array kSummed = {
    &BatchRow::m3, &BatchRow::g1,  &BatchRow::g2,  &BatchRow::g3,  &BatchRow::s1,  &BatchRow::s2,
    &BatchRow::s3, &BatchRow::c1,  &BatchRow::c2,  &BatchRow::c3,  &BatchRow::w1,  &BatchRow::w2,
    &BatchRow::w3, &BatchRow::ad1, &BatchRow::ad2, &BatchRow::ad3, &BatchRow::ad4,
};

void startSums(TruckRow& load) {
    for (auto member : kSummed)
        load.*member = 0.0;
}

void addSums(TruckRow& load, const BatchRow& batch) {
    for (auto member : kSummed) {
        OptionalNumber& total = load.*member;
        const OptionalNumber quantity = batch.*member;
        // Once null, a total stays null until startSums: 2.0, null, 3.0 gives null, not 5.0.
        if (!total || !quantity)
            total.reset();
        else
            total = *total + *quantity;
    }
}

// A truck row shows its load's last batch: taken when that batch closes the load.
void takeLastBatch(TruckRow& load, const BatchRow& batch) {
    load.date = batch.date;
    load.bn = batch.bno.trimmed();
    load.cn = batch.cno.trimmed();
    load.time = batch.time;
    load.sno = batch.sno;
    load.type = batch.type;
    load.sms1 = batch.sms1;
    load.n28t = batch.n28t;
    load.n28c = batch.n28c;
    load.mixtime = batch.mixtime;
    load.air = batch.air;
    load.spare1 = batch.spare1;
    load.spare2 = batch.spare2;
    load.spare3 = batch.spare3;
    load.spare4 = batch.spare4;
    load.bp = batch.bp;
}

} // namespace

bool closesLoad(const std::optional<double>& bcnt) {
    // Counters 0, 11 and 22 leave a remainder of 0 and close; 12 leaves 1 and does not.
    return bcnt && std::fmod(*bcnt, 11.0) == 0;
}

std::optional<double> filledSurfaceMoisture(const std::optional<double>& sms1) {
    if (!sms1) return std::nullopt;
    return roundHalfAway(*sms1 * 10, 2);
}

std::vector<TruckRow> sumPerTruck(std::span<const BatchRow> batches) {
    std::vector<TruckRow> trucks;
    TruckRow load;
    startSums(load);
    for (const BatchRow& batch : batches) {
        addSums(load, batch);
        load.ssms1 = batch.ssms1;
        load.moistureOrigin = MoistureOrigin::Reading;
        if (!batch.ssms1 || *batch.ssms1 == 0) {
            // With sms1 at 4.5 the row gets 45 and the origin Panel; a null sms1 leaves ssms1 null
            // and the origin Reading.
            load.ssms1 = filledSurfaceMoisture(batch.sms1);
            if (load.ssms1) load.moistureOrigin = MoistureOrigin::Panel;
        }
        if (closesLoad(batch.bcnt)) {
            takeLastBatch(load, batch);
            trucks.push_back(load);
            // Only the sums carry over between loads; the moisture is set again by each batch and
            // the other copied columns by the next closing batch.
            startSums(load);
        }
    }
    return trucks;
}

std::vector<TruckRow> productionTrucks(std::span<const BatchRow> batches, const Densities& densities) {
    std::vector<TruckRow> trucks = sumPerTruck(batches);
    for (TruckRow& truck : trucks)
        deriveQuality(truck, densities);
    return trucks;
}

} // namespace tovrel::qc
