#pragma once

#include "platform/core/optional_number.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstddef>
#include <span>

namespace tovrel::panel {

// The materials of a batch record, in the order of its columns.
enum class BatchRecordMaterial : std::size_t {
    G1,
    G2,
    G3,
    G4,
    S1,
    S2,
    S3,
    S4,
    C1,
    C2,
    C3,
    C4,
    C5,
    W1,
    W2,
    W3,
    W4,
    W5,
    AD1,
    AD2,
    AD3,
    AD4,
    AD5,
    AD6,
    AD7,
};
inline constexpr std::size_t kMaterialCount = 25;

// Every material, in column order.
std::span<const BatchRecordMaterial> allMaterials();
// The weighed column of a material ("g1", "ad7") and the joined set column ("sg1", "ss1",
// "sc1", "sw1", "sad1").
QString weighedColumn(BatchRecordMaterial material);
QString setColumn(BatchRecordMaterial material);

// One quantity per material, kg; a null is a quantity the record left empty.
struct Amounts {
    std::array<OptionalNumber, kMaterialCount> values;

    OptionalNumber& operator[](BatchRecordMaterial m) { return values[static_cast<std::size_t>(m)]; }
    const OptionalNumber& operator[](BatchRecordMaterial m) const {
        return values[static_cast<std::size_t>(m)];
    }
    // The quantity, an empty one counted as 0.
    double kg(BatchRecordMaterial m) const { return (*this)[m].value_or(0.0); }
};

// What a row of the day's table is: a batch as recorded, or one of the three rows placed
// after every truck load. The kind is kept in the row's `g5`.
enum class RowKind { Batch = 0, SetSum = 1, WeighedSum = 2, Error = 3 };

// One row of a day's table: the weighed record of a batch with the set record joined to it,
// or a load summary row. It carries every column of the batch record tables, so the tables
// written from it (work tables, report tables) can take whichever columns they list.
struct DayRow {
    QString 법인코드, 공장코드;
    QDate date;
    QString time;
    QString bno;
    QString cno;
    OptionalNumber sno;
    QString type;
    OptionalNumber m3;
    OptionalNumber smg1, smg2, sms1, sms2, ssms1;
    OptionalNumber g1s1, g2s2, s1g1, s2g2;
    OptionalNumber g4s4, g5s5, s4g4, s5g5;
    OptionalNumber g1s2, g1s3, g2s1, g2s3, s1g2, s1g3, s2g1, s2g3, s3g1, s3g2, s3g3;
    Amounts amounts;    // g1 … ad7: the record's quantities; sums or errors on summary rows
    Amounts setAmounts; // sg1 … sad7: the joined set record's quantities
    QString msx;
    OptionalNumber g5; // the row kind; a batch record's own value (0, or null read as 0)
    OptionalNumber sl; // 1 on the error row of a load
    OptionalNumber gubun, bp, bcnt;
    QString saho, hcode;
    OptionalNumber n28t, n28c;
    QString spare1, spare2, spare3, spare4;
    OptionalNumber mixtime, air;
    OptionalNumber identity_column;

    // Columns the joined table adds.
    OptionalNumber batch; // the batch counter bcnt
    QString cust_name;    // the customer saho
    OptionalNumber hogi;  // the unit bp
    QString site_code;

    // The batch had no set record: its set quantities are 0 in the sums. On summary rows:
    // some batch of the load had none.
    bool setMissing = false;

    RowKind kind() const;
    bool isBatch() const { return kind() == RowKind::Batch; }
    bool isError() const { return kind() == RowKind::Error; }
};

} // namespace tovrel::panel
