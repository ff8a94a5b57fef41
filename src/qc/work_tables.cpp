#include "qc/work_tables.h"

#include "platform/core/clock.h"
#include "platform/localtable/atomic_file.h"
#include "platform/localtable/cell_codec.h"
#include "platform/localtable/dbf_writer.h"
#include "platform/localtable/table_error.h"
#include "platform/localtable/table_file_name.h"
#include "platform/paths/work_folder.h"

#include <QDir>
#include <QFileInfo>

namespace tovrel::qc {
namespace {

// One field of a row struct, where its bytes go in the record and, for numbers and dates,
// the value they stand for once they have been encoded.
template <class Row, class Value> struct Slot {
    Value Row::*member;
    localtable::Field field;
    int offset;
    Value written{};
    bool encoded = false;
};

// Work-table records of one kind of row, encoded field by field straight from its members
// into one reused record. The fields are sorted by kind once, so that a row is three plain
// loops rather than a dispatch per field.
template <class Row> class RecordEncoder {
public:
    // `columns` are the record's fields from `first` on.
    RecordEncoder(const localtable::Layout& layout, std::span<const RowColumn<Row>> columns, int first,
                  QByteArray& record)
        : m_record(record) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const int f = first + static_cast<int>(c);
            std::visit(
                [&](auto member) {
                    using Value = std::remove_cvref_t<decltype(std::declval<Row>().*member)>;
                    const Slot<Row, Value> slot{member, layout.field(f), layout.offset(f)};
                    if constexpr (std::is_same_v<Value, OptionalNumber>)
                        m_numbers.push_back(slot);
                    else if constexpr (std::is_same_v<Value, QDate>)
                        m_dates.push_back(slot);
                    else
                        m_texts.push_back(slot);
                },
                columns[c].member);
        }
    }

    // A number or date equal to the one the record holds from the row before keeps its
    // bytes: rows of a day share many values (nulls, zeros, the date), and comparing costs
    // far less than encoding.
    void encode(const Row& row) {
        char* record = m_record.data();
        for (Slot<Row, OptionalNumber>& slot : m_numbers) {
            const OptionalNumber number = row.*slot.member;
            if (slot.encoded && number == slot.written) continue;
            localtable::encodeNumber(slot.field, number, record + slot.offset);
            slot.written = number;
            slot.encoded = true;
        }
        for (const auto& slot : m_texts)
            localtable::encodeText(slot.field, row.*slot.member, record + slot.offset);
        for (Slot<Row, QDate>& slot : m_dates) {
            const QDate& date = row.*slot.member;
            if (slot.encoded && date == slot.written) continue;
            localtable::encodeDate(slot.field, date, record + slot.offset);
            slot.written = date;
            slot.encoded = true;
        }
    }

private:
    QByteArray& m_record;
    std::vector<Slot<Row, OptionalNumber>> m_numbers;
    std::vector<Slot<Row, QString>> m_texts;
    std::vector<Slot<Row, QDate>> m_dates;
};

// The records of truck rows: every field from the row.
class TruckRecords {
public:
    explicit TruckRecords(const localtable::Layout& layout)
        : m_record(layout.recordLength(), ' '), m_encoder(layout, TruckRow::columns(), 0, m_record) {}

    QByteArrayView encode(const TruckRow& row) {
        m_encoder.encode(row);
        return m_record;
    }

private:
    QByteArray m_record; // the deletion flag stays blank
    RecordEncoder<TruckRow> m_encoder;
};

// The records of batches, as of the truck rows they would make (TruckRow(batch)) without
// making them: bn and cn are the trimmed batch and vehicle numbers, the query's columns
// follow, and the derived columns are 0 in every record, so they are encoded once.
class BatchRecords {
public:
    explicit BatchRecords(const localtable::Layout& layout)
        : m_layout(layout), m_record(layout.recordLength(), ' '),
          m_encoder(layout, BatchRow::columns(), 2, m_record) {
        RecordEncoder<TruckRow>(layout, TruckRow::columns(), 0, m_record).encode(TruckRow(BatchRow()));
    }

    QByteArrayView encode(const BatchRow& row) {
        localtable::encodeText(m_layout.field(0), QStringView(row.bno).trimmed(),
                               m_record.data() + m_layout.offset(0));
        localtable::encodeText(m_layout.field(1), QStringView(row.cno).trimmed(),
                               m_record.data() + m_layout.offset(1));
        m_encoder.encode(row);
        return m_record;
    }

private:
    const localtable::Layout& m_layout;
    QByteArray m_record;
    RecordEncoder<BatchRow> m_encoder;
};

// The fields of every work table, and their file header, made once.
const localtable::Layout& workTableLayout() {
    static const localtable::Layout layout(TruckRow::fields());
    return layout;
}
const localtable::DbfHeader& workTableHeader() {
    static const localtable::DbfHeader header(workTableLayout());
    return header;
}

template <class Row>
using RecordsOf = std::conditional_t<std::is_same_v<Row, TruckRow>, TruckRecords, BatchRecords>;

} // namespace

WorkTables::WorkTables(const WorkFolder& work, const Clock& clock) : m_work(work), m_clock(clock) {}

// The batch work table has the truck table's fields: bn, cn, the query's columns, the
// derived columns (all 0 at first). Records go to the file as they are made.
template <class Row>
std::optional<QString> WorkTables::write(const QString& table, std::span<const Row> rows) {
    const QString file = path(table);
    QDir().mkpath(QFileInfo(file).absolutePath());
    try {
        localtable::replaceFileAtomically(
            file,
            [&](const QString& temp) {
                RecordsOf<Row> records(workTableLayout());
                localtable::DbfWriter writer(temp, workTableHeader());
                for (const Row& row : rows)
                    writer.append(records.encode(row));
                writer.finish(m_clock.today());
            },
            localtable::Durability::Scratch);
    } catch (const localtable::TableError& error) {
        return QStringLiteral("작업 테이블 %1을(를) 쓸 수 없습니다.\r%2").arg(table, error.message());
    }
    return std::nullopt;
}

QString WorkTables::path(const QString& table) const {
    return localtable::tableFilePath(m_work.path(QStringLiteral("data/") + table + QStringLiteral(".dbf")));
}

std::optional<QString> WorkTables::writeBatches(std::span<const BatchRow> batches) {
    return write(QStringLiteral("saveBps_E"), batches);
}

std::optional<QString> WorkTables::writeTrucks(std::span<const TruckRow> trucks) {
    return write(QStringLiteral("saveBps"), trucks);
}

std::optional<QString> WorkTables::writeSelection(std::span<const TruckRow> trucks) {
    return write(QStringLiteral("saveValues"), trucks);
}

} // namespace tovrel::qc
