#pragma once

#include "platform/localtable/table.h"
#include "platform/localtable/table_data.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <utility>
#include <vector>

namespace tovrel::listings {

// The sums of the "DATE TOTAL" pairs (DTOTAL.DBF) over the range.
struct DateTotals {
    double lube = 0, g1 = 0, g2 = 0, s1 = 0, s2 = 0, c1 = 0, c2 = 0, c3 = 0, w1 = 0, w2 = 0, ad1 = 0, ad2 = 0;
};
const std::vector<std::pair<double DateTotals::*, const char*>>& dateTotalColumns();

// The amounts of a batch line or of a mix code's sum.
struct BatchAmounts {
    double m3 = 0, g1 = 0, g2 = 0, s1 = 0, s2 = 0, c1 = 0, c2 = 0, c3 = 0, w1 = 0, w2 = 0, ad1 = 0, ad2 = 0;
    BatchAmounts& operator+=(const BatchAmounts& other);
};

// One typeTOT.DBF record as the listing of one mix prints it.
struct BatchTotalRow : BatchAmounts {
    QString time, sno, cno, type;
    double bno = 0;
    double pg1 = 0, pg2 = 0, ps1 = 0, ps2 = 0;
};

// One mix code's sums (typeTOT1.DBF).
struct MixTotal : BatchAmounts {
    QString sno, type;
};

// Lines cut into a work table's records, with the value of every number field as the cut
// read it, so the sums decode nothing twice.
struct CutRecords {
    localtable::TableData table;
    std::vector<double> numbers; // numbers[row * field count + field]
    double number(int row, int field) const {
        return numbers[static_cast<size_t>(row) * static_cast<size_t>(table.layout().count()) +
                       static_cast<size_t>(field)];
    }
};
CutRecords cutRecords(QByteArrayView lines, const localtable::Layout& layout);

// The records not deleted, in order.
std::vector<BatchTotalRow> batchRows(const CutRecords& batchTotals);
// The sums per mix code (SNO compared trimmed), in the text order of SNO; `m3` the total.
std::vector<MixTotal> mixTotals(const CutRecords& batchTotals, double& m3);
localtable::TableData mixTotalTable(const std::vector<MixTotal>& totals);

// RETOT.TXT of each job, code page 949.
QByteArray dateTotalReport(const QDate& from, const QDate& to, const DateTotals& sums);
QByteArray mixTotalReport(const QDate& from, const QDate& to, const std::vector<MixTotal>& totals);
QByteArray mixListingReport(const std::vector<BatchTotalRow>& rows);

// The last `columns` print columns of `text` (a Korean character fills two), with a blank
// in front where a Korean character would have been cut in half.
QByteArray lastColumns(const QString& text, int columns);

} // namespace tovrel::listings
