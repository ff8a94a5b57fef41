#include "printpipe/print_record.h"

#include "shell/batch_record_columns.h"

namespace tovrel::printpipe {
namespace {

// Every value goes to the batch record column of that name.
const QString& column(QStringView name) {
    return batchRecordColumn(name).name;
}

// The columns both records open with, up to the grading shares.
RecordValues leadingColumns(const RecordKeys& keys, const PanelBatchLine& batch,
                            const CorrectionReadings& r) {
    return {{column(u"법인코드"), keys.법인코드},
            {column(u"공장코드"), keys.공장코드},
            {column(u"date"), keys.date},
            {column(u"time"), batch.time},
            {column(u"bno"), batch.bno},
            {column(u"cno"), batch.cno},
            {column(u"sno"), batch.sno},
            {column(u"type"), batch.type},
            {column(u"m3"), batch.m3},
            {column(u"sms1"), r.sms1},
            {column(u"sms2"), r.sms2},
            {column(u"smg1"), r.smg1},
            {column(u"smg2"), r.smg2},
            {column(u"g1s1"), r.ejg1s1},
            {column(u"g2s2"), r.ejg2s2},
            {column(u"s1g1"), r.ejs1g1},
            {column(u"s2g2"), r.ejs2g2}};
}

// g1, g2, the markers g3 and g4, then s1 … ad4.
void appendAmounts(RecordValues& row, const MaterialAmounts& amounts, int g3, int g4) {
    row.append({column(u"g1"), amounts[PrintMaterial::G1]});
    row.append({column(u"g2"), amounts[PrintMaterial::G2]});
    row.append({column(u"g3"), g3});
    row.append({column(u"g4"), g4});
    const std::pair<const QString&, PrintMaterial> rest[] = {
        {column(u"s1"), PrintMaterial::S1},   {column(u"s2"), PrintMaterial::S2},
        {column(u"c1"), PrintMaterial::C1},   {column(u"c2"), PrintMaterial::C2},
        {column(u"c3"), PrintMaterial::C3},   {column(u"w1"), PrintMaterial::W1},
        {column(u"w2"), PrintMaterial::W2},   {column(u"ad1"), PrintMaterial::AD1},
        {column(u"ad2"), PrintMaterial::AD2}, {column(u"ad3"), PrintMaterial::AD3},
        {column(u"ad4"), PrintMaterial::AD4}};
    for (const auto& [name, material] : rest)
        row.append({name, amounts[material]});
}

} // namespace

RecordValues fieldCorrectedRecord(const RecordKeys& keys, const PanelBatchLine& batch, const FieldMix& mix) {
    const MaterialAmounts amounts = batchAmounts(mix.perM3, batch.m3);
    RecordValues row = leadingColumns(keys, batch, mix.readings);
    appendAmounts(row, amounts, 2, 1);
    row.append({column(u"ad5"), amounts[PrintMaterial::AD5]});
    row.append({column(u"msx"), keys.msx});
    row.append({column(u"g5"), mix.readings.hoy1 * 10});
    return row;
}

RecordValues synthesizedRecord(const RecordKeys& keys, const PanelBatchLine& batch,
                               const CorrectionReadings& dsReadings, const MaterialAmounts& synthesized,
                               PrintMode mode) {
    const bool printed = mode == PrintMode::Synthesized;
    RecordValues row = leadingColumns(keys, batch, dsReadings);
    appendAmounts(row, synthesized, 1, printed ? 1 : 0);
    if (printed) row.append({column(u"ad5"), synthesized[PrintMaterial::AD5]});
    row.append({column(u"msx"), keys.msx});
    if (printed) row.append({column(u"g5"), batch.sl * 10});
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
    row.append({column(u"msx"), keys.msx});
    return row;
}

} // namespace tovrel::printpipe
