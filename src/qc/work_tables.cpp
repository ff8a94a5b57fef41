#include "qc/work_tables.h"

#include "platform/core/clock.h"
#include "platform/localtable/atomic_file.h"
#include "platform/localtable/dbf_file.h"
#include "platform/localtable/table_data.h"
#include "platform/localtable/table_file_name.h"
#include "platform/paths/work_folder.h"

#include <QDir>
#include <QFileInfo>

namespace tovrel::qc {
namespace {

// The batch work table has the truck table's fields: bn, cn, the query's columns, the
// derived columns (all 0 at first).
template <class Row> localtable::TableData tableOf(std::span<const Row> rows) {
    localtable::TableData data(TruckRow::fields());
    data.reserve(static_cast<int>(rows.size()));
    const int fieldCount = data.layout().count();
    for (const Row& source : rows) {
        TruckRow row;
        if constexpr (std::is_same_v<Row, TruckRow>)
            row = source;
        else
            row = TruckRow(source);
        const int r = data.appendBlank();
        for (int f = 0; f < fieldCount; ++f)
            data.setValue(r, f, row.value(f));
    }
    return data;
}

} // namespace

WorkTables::WorkTables(const WorkFolder& work, const Clock& clock) : m_work(work), m_clock(clock) {}

void WorkTables::write(const QString& table, const localtable::TableData& data) {
    const QString file = path(table);
    QDir().mkpath(QFileInfo(file).absolutePath());
    localtable::replaceFileAtomically(
        file, [&](const QString& temp) { localtable::writeDbfFile(temp, data, m_clock.today()); });
}

QString WorkTables::path(const QString& table) const {
    return localtable::tableFilePath(m_work.path(QStringLiteral("data/") + table + QStringLiteral(".dbf")));
}

void WorkTables::writeBatches(std::span<const BatchRow> batches) {
    write(QStringLiteral("saveBps_E"), tableOf(batches));
}

void WorkTables::writeTrucks(std::span<const TruckRow> trucks) {
    write(QStringLiteral("saveBps"), tableOf(trucks));
}

void WorkTables::writeSelection(std::span<const TruckRow> trucks) {
    write(QStringLiteral("saveValues"), tableOf(trucks));
}

} // namespace tovrel::qc
