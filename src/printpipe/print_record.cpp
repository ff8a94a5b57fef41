#include "printpipe/print_record.h"

namespace tovrel::printpipe {
namespace {

// The columns both records open with, up to the grading shares.
RecordValues leadingColumns(const RecordKeys& keys, const PanelBatchLine& batch,
                            const CorrectionReadings& r) {
    return {{"법인코드", keys.법인코드},
            {"공장코드", keys.공장코드},
            {"date", keys.date},
            {"time", batch.time},
            {"bno", batch.bno},
            {"cno", batch.cno},
            {"sno", batch.sno},
            {"type", batch.type},
            {"m3", batch.m3},
            {"sms1", r.sms1},
            {"sms2", r.sms2},
            {"smg1", r.smg1},
            {"smg2", r.smg2},
            {"g1s1", r.ejg1s1},
            {"g2s2", r.ejg2s2},
            {"s1g1", r.ejs1g1},
            {"s2g2", r.ejs2g2}};
}

// g1, g2, the markers g3 and g4, then s1 … ad4.
void appendAmounts(RecordValues& row, const MaterialAmounts& amounts, int g3, int g4) {
    row.append({"g1", amounts[PrintMaterial::G1]});
    row.append({"g2", amounts[PrintMaterial::G2]});
    row.append({"g3", g3});
    row.append({"g4", g4});
    const std::pair<const char*, PrintMaterial> rest[] = {
        {"s1", PrintMaterial::S1},   {"s2", PrintMaterial::S2},   {"c1", PrintMaterial::C1},
        {"c2", PrintMaterial::C2},   {"c3", PrintMaterial::C3},   {"w1", PrintMaterial::W1},
        {"w2", PrintMaterial::W2},   {"ad1", PrintMaterial::AD1}, {"ad2", PrintMaterial::AD2},
        {"ad3", PrintMaterial::AD3}, {"ad4", PrintMaterial::AD4}};
    for (const auto& [column, material] : rest)
        row.append({column, amounts[material]});
}

} // namespace

RecordValues fieldCorrectedRecord(const RecordKeys& keys, const PanelBatchLine& batch, const FieldMix& mix) {
    const MaterialAmounts amounts = batchAmounts(mix.perM3, batch.m3);
    RecordValues row = leadingColumns(keys, batch, mix.readings);
    appendAmounts(row, amounts, 2, 1);
    row.append({"ad5", amounts[PrintMaterial::AD5]});
    row.append({"msx", keys.msx});
    row.append({"g5", mix.readings.hoy1 * 10});
    return row;
}

RecordValues synthesizedRecord(const RecordKeys& keys, const PanelBatchLine& batch,
                               const CorrectionReadings& dsReadings, const MaterialAmounts& synthesized,
                               PrintMode mode) {
    const bool printed = mode == PrintMode::Synthesized;
    RecordValues row = leadingColumns(keys, batch, dsReadings);
    appendAmounts(row, synthesized, 1, printed ? 1 : 0);
    if (printed) row.append({"ad5", synthesized[PrintMaterial::AD5]});
    row.append({"msx", keys.msx});
    if (printed) row.append({"g5", batch.sl * 10});
    return row;
}

RecordValues actualRecord(const RecordKeys& keys, const PanelBatchLine& batch) {
    CorrectionReadings panel;
    panel.sms1 = batch.mos1, panel.sms2 = batch.mos2, panel.smg1 = batch.mog1, panel.smg2 = batch.mog2;
    panel.ejg1s1 = batch.g1s1, panel.ejg2s2 = batch.g2s2, panel.ejs1g1 = batch.s1g1,
    panel.ejs2g2 = batch.s2g2;
    RecordValues row = leadingColumns(keys, batch, panel);
    row[3].second = batch.timeText;
    // The actual record keeps B.NO as the panel's number without any blank ("1 2" → "12").
    row[4].second = QString(batch.bno).remove(u' ');
    MaterialAmounts weighed = batch.weighed;
    weighed[PrintMaterial::AD4] = 0;
    appendAmounts(row, weighed, 1, 0);
    row.append({"msx", keys.msx});
    return row;
}

} // namespace tovrel::printpipe
