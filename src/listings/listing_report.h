#pragma once

#include "listings/day_batch.h"
#include "listings/listing_inputs.h"
#include "platform/core/dialogs.h"
#include "platform/core/random.h"
#include "platform/localtable/field.h"
#include "platform/paths/work_folder.h"
#include "printpipe/totals_tables.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace tovrel::listings {

// `sil` lists the actual records against the truck's set records; `sup` lists every
// record with amounts synthesized from the mix design.
enum class ListingKind { Sil, Sup };

// A listing's printer text and the day sums of the batches it listed.
struct ListingText {
    QByteArray text;
    printpipe::DayTotals daySums;
};

ListingText silText(const std::vector<DayBatchRecord>& records, const ListingInputs& inputs);
ListingText supText(const std::vector<DayBatchRecord>& records, const ListingInputs& inputs, Random& random);

// "pdata1\re" + yyyymmdd + ".txt"
QString listingFileName(const QDate& date);
// The local tables the listings touch, under the working folder.
inline const QString kMonhabTable = QStringLiteral("SDBF\\MONHAB");
// The month's sums; the listings only see to it that it has its one record.
std::vector<localtable::Field> monhabFields();

// The records of the mix file "mdbf\MDESIGN" + the current mix number; none after a
// message when the file is missing or unreadable.
std::optional<std::vector<MixFileRow>> readMixFile(const WorkFolder& work, const QString& mixNumber,
                                                   Dialogs& dialogs);

// The listing's run on the working folder: SDBF\MONHAB gets a blank record when it has
// none and the report file is written anew (a whole new file in place of the old one);
// the pipeline's running day sums (SDBF\DAYHAB) are left as they are. The path
// of the report file, or none after a message naming what failed; then nothing is changed.
std::optional<QString> writeListing(ListingKind kind, const std::vector<DayBatchRecord>& records,
                                    const ListingInputs& inputs, const WorkFolder& work, Random& random,
                                    Dialogs& dialogs);

} // namespace tovrel::listings
