#pragma once

#include "listings/listing_report.h"
#include "platform/core/dialogs.h"
#include "platform/core/random.h"
#include "platform/db/connections.h"
#include "platform/paths/work_folder.h"

#include <QDate>
#include <QString>
#include <optional>

namespace tovrel {
struct RunState;
}

namespace tovrel::listings {

// A listing to make: which, the day and unit, and optionally a local table (in the day
// table's layout) to list instead of the records of the database. `captureFolder`: the
// super-print data folder, whose day capture file tells where the panel closed each load.
struct ListingRequest {
    ListingKind kind = ListingKind::Sil;
    QDate date;
    int unit = 1;
    QString tableFile;
    QString captureFolder;
};

// Everything a listing reads: the day's records (from da1000000 on the QC connection, or
// the table file), the unit's rand and pp rows, the mix file of the current mix number
// (`sup`). The title of a database failure message.
inline const QString kListingReadTitle = QStringLiteral("작업중지(리스트)");
std::optional<QString> makeListing(const ListingRequest& request, const db::Connection& qc,
                                   const RunState& state, const WorkFolder& work, Random& random,
                                   Dialogs& dialogs);

// Whether the listing may go to LPT1: the synthesized listing of a test station (a
// "test.txt" in the working folder) never does.
bool listingMayBePrinted(ListingKind kind, const WorkFolder& work);

} // namespace tovrel::listings
