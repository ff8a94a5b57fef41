#include "listings/listing_run.h"

#include "listings/job_tables.h"
#include "platform/localtable/table.h"
#include "platform/localtable/table_error.h"
#include "platform/localtable/table_file_name.h"
#include "shell/plant_folders.h"
#include "shell/plant_tables.h"

namespace tovrel::listings {
namespace {

std::optional<std::vector<DayBatchRecord>> recordsFromFile(const QString& file, ListingKind kind,
                                                           Dialogs& dialogs) {
    try {
        localtable::Table table(localtable::tableFilePath(file));
        // `sil` takes the table in order of time; `sup` lists every record as it stands.
        std::vector<DayBatchRecord> records = dayBatchRecords(table.data());
        if (kind == ListingKind::Sil) orderByTime(records);
        return records;
    } catch (const localtable::TableError& error) {
        showTableFailure(file, error, dialogs);
        return std::nullopt;
    }
}

} // namespace

bool listingMayBePrinted(ListingKind kind, const WorkFolder& work) {
    return kind == ListingKind::Sil || !isTestStation(work);
}

std::optional<QString> makeListing(const ListingRequest& request, const db::Connection& qc,
                                   const RunState& state, const WorkFolder& work, Random& random,
                                   Dialogs& dialogs) {
    std::vector<DayBatchRecord> records;
    if (!request.tableFile.isEmpty()) {
        auto fromFile = recordsFromFile(request.tableFile, request.kind, dialogs);
        if (!fromFile) return std::nullopt;
        records = std::move(*fromFile);
    } else {
        auto read = readDayBatches(qc, state, request.date, request.unit,
                                   request.kind == ListingKind::Sil ? DayBatchKind::ActualAndSet
                                                                    : DayBatchKind::ActualOnly,
                                   loadStartsOfDay(request.captureFolder, request.date));
        if (const auto* error = std::get_if<db::DbError>(&read)) {
            dialogs.message(error->sevenLineText(), kListingReadTitle);
            return std::nullopt;
        }
        records = std::move(std::get<std::vector<DayBatchRecord>>(read));
    }
    ListingInputs inputs;
    inputs.date = request.date;
    try {
        if (const auto rand = readRand(qc, state, request.unit)) inputs.rand = *rand;
        PlantSettingsReads reads(qc, request.unit);
        PpRows pp = reads.pp(state);
        inputs.bands = std::move(pp.bands);
        if (pp.settings) inputs.pp = *pp.settings;
    } catch (const db::DbException& error) {
        dialogs.message(error.error().sevenLineText(), kListingReadTitle);
        return std::nullopt;
    }
    if (request.kind == ListingKind::Sup) {
        auto mixFile = readMixFile(work, inputs.pp.sx, dialogs);
        if (!mixFile) return std::nullopt;
        inputs.mixFile = std::move(*mixFile);
    }
    return writeListing(request.kind, records, inputs, work, random, dialogs);
}

} // namespace tovrel::listings
