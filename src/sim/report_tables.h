#pragma once

#include "platform/localtable/table_data.h"
#include "sim/production.h"

#include <QDate>
#include <vector>

namespace tovrel::sim {

// Work tables in the shapes the panel-status reports run on, made straight from simulated
// batches: for demo folders, the shipped layouts' pictures, tests and benchmarks. They
// follow the plant's shapes closely enough to print; the screens build the real ones.

// One day of one unit in the batch-row layout: the batches in time order and, after the
// last batch of every truck load, the set-sum row (g5 1), the weighed-sum row (g5 2) and the
// error row (g5 3, sl 1, errors in percent, W1 for both waters, AD1 for all admixtures).
localtable::TableData dayReportTable(const std::vector<SimBatch>& batches);

// The error rows of a day table whose error lies outside its band, with one flag per
// material (<column>_chk, 1 outside) and the m3 and truck of the load's last batch.
struct ErrorRateRows {
    localtable::TableData rows;
    double tot_m3 = 0;
    int cnt_bat = 0;  // loads
    int ocha_cnt = 0; // loads outside a band
};
ErrorRateRows errorRateTable(const localtable::TableData& day);

// One row per day: the weighed sums of every material and m3, for a period of one unit.
localtable::TableData periodTotalsTable(const std::vector<std::vector<SimBatch>>& days, int unit);

// The batch rows and summary rows of one customer's site and mix, in the columns of the
// per-customer reports; `kindA` leaves out g3, w4 and w5, kind B adds gubun (1: weighed).
localtable::TableData customerTable(const localtable::TableData& day, const QString& siteCode, int mixCode,
                                    bool kindA);

} // namespace tovrel::sim
