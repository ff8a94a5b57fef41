#pragma once

#include "qc/batch_row.h"
#include "qc/truck_row.h"

#include <optional>
#include <span>

namespace tovrel {
class Clock;
class WorkFolder;
} // namespace tovrel

namespace tovrel::qc {

// The QC screen's local work tables in the folder "data": the day's batches (saveBps_E),
// the truck rows the grid shows (saveBps) and the rows a save or export takes (saveValues).
// Each is written whole and swapped in at every query, save or export, replacing the
// previous one without asking. They are scratch: rebuilt from the database at every use,
// so they are not flushed to disk (a power cut may leave one empty; the next query makes
// it again).
class WorkTables {
public:
    // The files carry the clock's day as their last change.
    WorkTables(const WorkFolder& work, const Clock& clock);

    // Each returns why the table could not be written (a value too wide for its field, a
    // file that cannot be made), or nothing; the previous table then stays as it was.
    [[nodiscard]] std::optional<QString> writeBatches(std::span<const BatchRow> batches);
    [[nodiscard]] std::optional<QString> writeTrucks(std::span<const TruckRow> trucks);
    [[nodiscard]] std::optional<QString> writeSelection(std::span<const TruckRow> trucks);

    // The file a work table is written to ("saveBps" → <working folder>/data/saveBps.dbf).
    QString path(const QString& table) const;

private:
    template <class Row> std::optional<QString> write(const QString& table, std::span<const Row> rows);

    const WorkFolder& m_work;
    const Clock& m_clock;
};

} // namespace tovrel::qc
