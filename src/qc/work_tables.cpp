#include "qc/work_tables.h"

#include "platform/core/clock.h"
#include "platform/localtable/atomic_file.h"
#include "platform/localtable/cell_codec.h"
#include "platform/localtable/dbf_file.h"
#include "platform/localtable/table_file_name.h"
#include "platform/paths/work_folder.h"

#include <QDir>
#include <QFileInfo>

namespace tovrel::qc {
namespace {

// One work-table record of a truck row, encoded field by field straight from its members.
class RecordEncoder {
public:
    RecordEncoder() : m_layout(TruckRow::fields()), m_record(m_layout.recordLength(), ' ') {}

    const localtable::Layout& layout() const { return m_layout; }

    QByteArrayView encode(const TruckRow& row) {
        const auto columns = TruckRow::columns();
        char* record = m_record.data();
        for (int f = 0; f < m_layout.count(); ++f) {
            const localtable::Field& field = m_layout.field(f);
            char* out = record + m_layout.offset(f);
            std::visit(
                [&](auto member) {
                    using Value = std::remove_cvref_t<decltype(row.*member)>;
                    if constexpr (std::is_same_v<Value, OptionalNumber>)
                        localtable::encodeNumber(field, row.*member, out);
                    else if constexpr (std::is_same_v<Value, QDate>)
                        localtable::encodeDate(field, row.*member, out);
                    else
                        localtable::encodeText(field, row.*member, out);
                },
                columns[static_cast<std::size_t>(f)].member);
        }
        return m_record;
    }

private:
    localtable::Layout m_layout;
    QByteArray m_record; // the deletion flag stays blank
};

} // namespace

WorkTables::WorkTables(const WorkFolder& work, const Clock& clock) : m_work(work), m_clock(clock) {}

// The batch work table has the truck table's fields: bn, cn, the query's columns, the
// derived columns (all 0 at first). Records go to the file as they are made.
template <class Row> void WorkTables::write(const QString& table, std::span<const Row> rows) {
    const QString file = path(table);
    QDir().mkpath(QFileInfo(file).absolutePath());
    localtable::replaceFileAtomically(file, [&](const QString& temp) {
        RecordEncoder encoder;
        localtable::DbfWriter writer(temp, encoder.layout());
        for (const Row& row : rows) {
            if constexpr (std::is_same_v<Row, TruckRow>)
                writer.append(encoder.encode(row));
            else
                writer.append(encoder.encode(TruckRow(row)));
        }
        writer.finish(m_clock.today());
    });
}

QString WorkTables::path(const QString& table) const {
    return localtable::tableFilePath(m_work.path(QStringLiteral("data/") + table + QStringLiteral(".dbf")));
}

void WorkTables::writeBatches(std::span<const BatchRow> batches) {
    write(QStringLiteral("saveBps_E"), batches);
}

void WorkTables::writeTrucks(std::span<const TruckRow> trucks) {
    write(QStringLiteral("saveBps"), trucks);
}

void WorkTables::writeSelection(std::span<const TruckRow> trucks) {
    write(QStringLiteral("saveValues"), trucks);
}

} // namespace tovrel::qc
