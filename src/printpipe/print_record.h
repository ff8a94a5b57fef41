#pragma once

#include "printpipe/field_mix.h"
#include "printpipe/panel_batch_line.h"
#include "printpipe/synthesized_amounts.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace tovrel::printpipe {

// What every print record of a run carries besides the batch: the run's corporation and
// plant, the work date the record is dated with and `sx` of the first pp1 row.
struct RecordKeys {
    QString 법인코드;
    QString 공장코드;
    QDate date;
    QString msx;
};

// One row for ds1000000 or da1000000: (lower-case column name, value) in insert order.
using RecordValues = QList<std::pair<QString, QVariant>>;

// The field-corrected record of a correction run (`g3` 2, `g4` 1): the readings it ran
// with, the corrected amounts per m³ times M3 (G3 and G4 left out, their columns hold the
// markers) and `g5` = SL × 10.
RecordValues fieldCorrectedRecord(const RecordKeys& keys, const PanelBatchLine& batch, const FieldMix& mix);

// The synthesized record of a batch line (`g3` 1; `g4` 1 when printing synthesized values,
// 0 otherwise): the readings of the "ds" correction and the synthesized amounts; when
// printing synthesized values also `ad5` and `g5` = the panel's SL × 10.
RecordValues synthesizedRecord(const RecordKeys& keys, const PanelBatchLine& batch,
                               const CorrectionReadings& dsReadings, const MaterialAmounts& synthesized,
                               PrintMode mode);

// The actual record of a batch line (`g3` 1, `g4` 0), dated `keys.date` (today): the time
// as the panel printed it, colon kept ("8:15"), the panel's own readings and what it
// weighed; `ad4` 0 and no `ad5`.
RecordValues actualRecord(const RecordKeys& keys, const PanelBatchLine& batch);

} // namespace tovrel::printpipe
