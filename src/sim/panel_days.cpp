/*
 * Writes the panels' day tables, one row per batch. PlantSerials has to be built first from both
 * units' batches of the same day, and writePanelDay then asks it for the serial of each row.
 * Column names and values are matched by position alone, so a column added to a list here needs
 * its value at the same place in the row.
 */
#include "sim/panel_days.h"

#include "shell/schema.h"
#include "sim/sqlite_file.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace tovrel::sim {

namespace {

// 13 batch fields are followed by 20 weighed and 20 set quantities, 53 in all. The unit's own
// columns come after them, giving 58 for unit 1 and 69 for unit 2.
const QStringList kCommonColumns{
    "b_date",   "b_time",    "b_serno",   "b_batch",   "b_hogi",    "b_truck", "b_item",   "b_itemname",
    "b_qty",    "b_moistg1", "b_moistg2", "b_moists1", "b_moists2", "b_g1",    "b_g2",     "b_g3",
    "b_s1",     "b_s2",      "b_s3",      "b_c1",      "b_c2",      "b_c3",    "b_c4",     "b_w1",
    "b_w2",     "b_w3",      "b_ad1",     "b_ad2",     "b_ad3",     "b_ad4",   "b_ad5",    "b_ad6",
    "b_ad9",    "b_setg1",   "b_setg2",   "b_setg3",   "b_sets1",   "b_sets2", "b_sets3",  "b_setc1",
    "b_setc2",  "b_setc3",   "b_setc4",   "b_setw1",   "b_setw2",   "b_setw3", "b_setad1", "b_setad2",
    "b_setad3", "b_setad4",  "b_setad5",  "b_setad6",  "b_setad9"};
// The unit 1 panel keeps one grading share per bin, the unit 2 panel one per bin and
// material, and the customer's field code.
const QStringList kUnit1Columns{"b_passg1", "b_passg2", "b_remains1", "b_remains2", "b_remains3"};
const QStringList kUnit2Columns{"b_passg1s1",   "b_passg1s2",   "b_passg1s3",   "b_passg2s1",
                                "b_passg2s2",   "b_passg2s3",   "b_remains1g1", "b_remains1g2",
                                "b_remains1g3", "b_remains2g1", "b_remains2g2", "b_remains2g3",
                                "b_remains3g1", "b_remains3g2", "b_remains3g3", "b_fieldcode"};

// In the order of the weighed columns b_g1 ... b_ad9, and of the set columns b_setg1 ... b_setad9.
QVariantList scaleValues(const Quantities& q) {
    // The zeros hold the places of columns without a demo material, such as b_g3 or b_c4; dropping
    // one would shift all later values into wrong columns.
    return {q[G1], q[G2], 0, q[S1],  q[S2],  0, q[C1], q[C2], q[C3], 0,
            q[W1], q[W2], 0, q[AD1], q[AD2], 0, 0,     0,     0,     0};
}

QVariantList gradingValues(int unit, const SimBatch& batch) {
    const TimeBand& band = *batch.band;
    // Unit 1 has room for one share per bin, so S2 in G1 and S1 in G2 are left out, as are the
    // matching gravel shares.
    if (unit == 1) return {band.ejg1s1, band.ejg2s2, band.ejs1g1, band.ejs2g2, 0};
    return {band.ejg1s1, band.ejg1s2, 0, band.ejg2s1, band.ejg2s2, 0, band.ejs1g1,     band.ejs1g2, 0,
            band.ejs2g1, band.ejs2g2, 0, 0,           0,           0, batch.site->code};
}

} // namespace

PlantSerials::PlantSerials(std::span<const SimBatch> unit1, std::span<const SimBatch> unit2) {
    std::vector<std::tuple<QTime, int, int>> starts; // time, unit, load of the unit
    // Only the first batch of a load enters the list. A load without a batch of index 1 gets no
    // serial, and of then throws std::out_of_range.
    for (const auto batches : {unit1, unit2})
        for (const SimBatch& batch : batches)
            if (batch.indexInLoad == 1) starts.emplace_back(batch.time, batch.unit, batch.loadSerial);
    // Tuples compare by time, then unit, then load. If unit 1 starts loads at 07:00 and 07:20 and
    // unit 2 one at 07:00, unit 1 gets serials 1 and 3 and unit 2 gets 2.
    std::sort(starts.begin(), starts.end());
    int serial = 0;
    for (const auto& [time, unit, load] : starts)
        m_serials[{unit, load}] = ++serial;
}

void writePanelDay(SqliteFile& panel, int unit, const QDate& day, std::span<const SimBatch> batches,
                   const PlantSerials& serials) {
    // The day table must exist before an insert into it is prepared. A day without batches leaves
    // an empty table.
    panel.exec(panelDayTableStatements(db::Dialect::Sqlite, day, unit));
    Statement insert(panel, insertInto(panelDayTableName(day),
                                       kCommonColumns + (unit == 1 ? kUnit1Columns : kUnit2Columns)));
    for (const SimBatch& batch : batches) {
        // The serial is padded with zeros and the truck with blanks, both to four characters:
        // serial 7 is "0007" and truck 5 is "   5".
        insert.run(QVariantList{
                       batch.date.toString(Qt::ISODate), batch.time.toString(QStringLiteral("hh:mm:ss.zzz")),
                       QStringLiteral("%1").arg(serials.of(batch), 4, 10, QLatin1Char('0')),
                       batch.indexInLoad, QStringLiteral("1"), QString::number(batch.truck).rightJustified(4),
                       batch.mix->code, batch.mix->panelItemName(), batch.m3, batch.band->smg1,
                       batch.band->smg2, batch.band->sms1, batch.band->sms2} +
                   scaleValues(batch.weighed) + scaleValues(batch.set) + gradingValues(unit, batch));
    }
}

} // namespace tovrel::sim
