/*
 * Turns the day's rows into page-1 cells, the page-2 tables and the error-rate tables. Page 1
 * keeps the rows and formats a cell when it is asked for, while the two pairs of tables are built
 * whole by errorTables, which differs between its callers by an ErrorTableKind alone. That pass
 * goes through the rows once and hands the volume and cno of a batch row on to the error row after
 * it, so the rows must come with each error row behind its load's batches. A RecordWriter per
 * table encodes the fields and appends the records. The headers, the cell switch and the field
 * names depend on each other by position or spelling and must be changed together.
 */
#include "panel/panel_pages.h"

#include "panel/load_summary.h"
#include "platform/localtable/cell_codec.h"
#include "platform/text/date_text.h"
#include "platform/text/leading_number.h"
#include "platform/text/number_field.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace tovrel::panel {
namespace {

using M = BatchRecordMaterial;
using localtable::Field;
using localtable::FieldType;

// An absent value gives an empty string, so a cell without a measurement stays blank and differs
// from a measured 0.
QString numberText(const OptionalNumber& value, int decimals) {
    return value ? decimalText(*value, decimals) : QString();
}

// The page-1 cell of one header.
QString page1Cell(const DayRow& row, int column) {
    // The kind decides the width and decimals of a material's cell, since materialCell formats
    // error rows differently from the others.
    const RowKind kind = row.kind();
    const auto material = [&](M m) { return materialCell(m, row.amounts[m], kind); };
    switch (column) {
    case 0:
        return dateText(row.date);
    case 1:
        return row.time;
    case 2:
        return row.bno.trimmed();
    // Up to 12 significant digits without trailing zeros: 7 shows as "7" and 7.5 as "7.5", where a
    // fixed number of decimals would pad or cut it.
    case 3:
        return row.sno ? QString::number(*row.sno, 'g', 12) : QString();
    case 4:
        return row.type.trimmed();
    case 5:
        return row.cno.trimmed();
    case 6:
        return numberText(row.m3, 2);
    case 7:
        return numberText(row.smg1, 1);
    case 8:
        return numberText(row.smg2, 1);
    case 9:
        return numberText(row.sms1, 1);
    case 10:
        return numberText(row.sms2, 1);
    case 11:
        return row.sl ? QString::number(*row.sl, 'g', 12) : QString();
    case 12:
        return numberText(row.g1s1, 1);
    case 13:
        return numberText(row.g2s2, 1);
    case 14:
        return numberText(row.s1g1, 1);
    case 15:
        return numberText(row.s2g2, 1);
    default:
        break;
    }
    // The materials in header order from column 16 on: column 16 is G1, 23 is C3 and 32 is AD7.
    // The column must lie within page1Headers(), because the index is taken without a check.
    static constexpr M kMaterials[] = {M::G1, M::G2,  M::S1,  M::S2,  M::S3,  M::C1,  M::C2,  M::C3, M::W1,
                                       M::W2, M::AD1, M::AD2, M::AD3, M::AD4, M::AD5, M::AD6, M::AD7};
    return material(kMaterials[column - 16]);
}

// Gives every name the same numeric format, so a table's materials and their errors line up in
// width and decimals.
std::vector<Field> numberFields(const QStringList& names, int width, int decimals) {
    std::vector<Field> fields;
    for (const QString& name : names)
        fields.push_back({name, FieldType::Number, width, decimals});
    return fields;
}

// How the two error tables differ.
struct ErrorTableKind {
    bool withW3;         // page 2 lists W3 and its flag (never judged)
    bool carryCno;       // the error row takes the cno of the load's last batch
    bool withTypeAndBno; // page 2 carries sno, type and bno
};

// The order here becomes the field order of both tables, and the position in it links a material
// to its flag. Without W3 the names after it move up by one, which is why the field numbers are
// worked out per table.
QStringList materialNames(bool withW3) {
    QStringList names = {"g1", "g2", "g3", "g4", "s1", "s2", "s3", "c1", "c2", "c3", "c4", "w1", "w2"};
    if (withW3) names << "w3";
    names << "ad1"
          << "ad2"
          << "ad3"
          << "ad4"
          << "ad5"
          << "ad6"
          << "ad7";
    return names;
}

// The name must be the weighed column of some material, as reaching the end is undefined
// behaviour. A name added to materialNames therefore needs its counterpart among allMaterials().
M materialOf(const QString& name) {
    for (M m : allMaterials())
        if (weighedColumn(m) == name) return m;
    Q_UNREACHABLE();
}

// One record of a table at a time, its fields encoded straight into the record's bytes:
// a day's error tables hold some ten thousand cells.
class RecordWriter {
public:
    // m_lastBytes starts as a copy of the blank record and so relies on m_record being declared
    // before it. The table is held by reference and must outlive the writer.
    explicit RecordWriter(localtable::TableData& table)
        : m_table(table), m_record(table.layout().recordLength(), ' '), m_lastBytes(m_record),
          m_lastNumbers(static_cast<std::size_t>(table.layout().count())) {}

    int field(const QString& name) const { return m_table.layout().require(name); }
    // A field's number the same as the last one it took keeps that one's bytes: the rows of a
    // day repeat their zeros, flags and volumes, and copying costs far less than encoding.
    void number(int f, const OptionalNumber& value) {
        const localtable::Field& field = m_table.layout().field(f);
        const auto width = static_cast<std::size_t>(field.width);
        char* kept = m_lastBytes.data() + m_table.layout().offset(f);
        // Two levels of absence: an empty outer optional means the field has not been encoded yet,
        // an empty inner one that its last value was absent. Without the outer level a first
        // absent value would copy the initial blanks instead of being encoded.
        std::optional<OptionalNumber>& last = m_lastNumbers[static_cast<std::size_t>(f)];
        if (last && sameBits(*last, value)) {
            std::memcpy(at(f), kept, width);
            return;
        }
        localtable::encodeNumber(field, value, at(f));
        std::memcpy(kept, at(f), width);
        last = value;
    }
    void text(int f, const QString& value) {
        localtable::encodeText(m_table.layout().field(f), value, at(f));
    }
    void date(int f, const QDate& value) { localtable::encodeDate(m_table.layout().field(f), value, at(f)); }
    // Appends the record and starts the next one blank; returns the row.
    int append(bool deleted = false) {
        // The record's first byte is its deletion mark; a deleted record is still appended and
        // takes up a row.
        m_record[0] = deleted ? '*' : ' ';
        const int row = m_table.appendRecord(m_record);
        // Blanking the whole record keeps a field that the next row does not write from showing
        // this row's value.
        m_record.fill(' ');
        return row;
    }

private:
    char* at(int f) { return m_record.data() + m_table.layout().offset(f); }
    // Equal to the bit (-0 and 0 apart), so that a kept encoding is always the value's own.
    static bool sameBits(const OptionalNumber& a, const OptionalNumber& b) {
        // Two absent values match, and an absent one differs from any number, so the bits are
        // compared when both are present.
        if (!a || !b) return !a && !b;
        return std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(*b);
    }

    localtable::TableData& m_table;
    QByteArray m_record;
    QByteArray m_lastBytes; // each number field's bytes as last encoded
    std::vector<std::optional<OptionalNumber>> m_lastNumbers;
};

// The fields that follow the materials, found once per table.
struct TrailingFields {
    // A field number of -1 means the table has no such field, and writeTrailing then skips it.
    // Type and bno have no test of their own: they exist exactly when sno does.
    int date, time, m3, g5 = -1, cno, sno = -1, type = -1, bno = -1, setMissing = -1;
};

ErrorTables errorTables(std::span<const DayRow> summarized, const ErrorTableKind& kind) {
    const QStringList materials = materialNames(kind.withW3);
    std::vector<M> materialOfField;
    for (const QString& name : materials)
        materialOfField.push_back(materialOf(name));
    const int materialCount = static_cast<int>(materials.size());

    // The batch and error rows, the error rows with the volume (and truck) of the batch before.
    std::vector<Field> first = numberFields(materials, 14, 2);
    first.push_back({"date", FieldType::Date, 8, 0});
    first.push_back({"time", FieldType::Text, 10, 0});
    first.push_back({"m3", FieldType::Number, 8, 2});
    first.push_back({"g5", FieldType::Number, 2, 0});
    first.push_back({"cno", FieldType::Text, 20, 0});
    if (kind.withTypeAndBno) {
        first.push_back({"sno", FieldType::Number, 12, 0});
        first.push_back({"type", FieldType::Text, 20, 0});
        first.push_back({"bno", FieldType::Text, 20, 0});
    }
    ErrorTables out{localtable::TableData(first), {}, 0, 0, 0};

    std::vector<Field> second = numberFields(materials, 14, 2);
    // The flags follow the materials in the same order, so the flag of field f is field
    // materialCount + f. With W3 there are 21 materials, and s1, field 4, has its flag in field
    // 25. A field put between the two groups would break that sum.
    for (const QString& name : materials)
        second.push_back({name + QStringLiteral("_chk"), FieldType::Number, 1, 0});
    second.push_back({"date", FieldType::Date, 8, 0});
    second.push_back({"time", FieldType::Text, 10, 0});
    second.push_back({"cno", FieldType::Text, 20, 0});
    second.push_back({"m3", FieldType::Number, 8, 2});
    if (kind.withTypeAndBno) {
        second.push_back({"sno", FieldType::Number, 12, 0});
        second.push_back({"type", FieldType::Text, 20, 0});
        second.push_back({"bno", FieldType::Text, 20, 0});
        second.push_back({kSetMissingField, FieldType::Number, 1, 0});
    }
    out.errors = localtable::TableData(second);

    // The writers come after out.errors has received its layout, because a writer sizes its record
    // and its kept values from the layout once, when it is made.
    RecordWriter batches(out.batchesAndErrors);
    RecordWriter errors(out.errors);
    const auto trailing = [&](RecordWriter& w, bool withG5) {
        TrailingFields f{w.field("date"), w.field("time"), w.field("m3"), -1, w.field("cno")};
        if (withG5) f.g5 = w.field("g5");
        if (kind.withTypeAndBno) {
            f.sno = w.field("sno");
            f.type = w.field("type");
            f.bno = w.field("bno");
            if (!withG5) f.setMissing = w.field(kSetMissingField);
        }
        return f;
    };
    const TrailingFields b = trailing(batches, true);
    const TrailingFields e = trailing(errors, false);
    // Volume and cno are passed apart from the row, since an error row may take them from the
    // batch before it.
    const auto writeTrailing = [&](RecordWriter& w, const TrailingFields& f, const DayRow& row,
                                   const OptionalNumber& m3, const QString& cno) {
        w.date(f.date, row.date);
        w.text(f.time, row.time);
        w.number(f.m3, m3);
        w.text(f.cno, cno);
        // The first table mixes batch and error rows, and g5 holds the row's kind as a number to
        // tell them apart.
        if (f.g5 >= 0) w.number(f.g5, static_cast<double>(row.kind()));
        if (f.sno >= 0) {
            w.number(f.sno, row.sno);
            w.text(f.type, row.type);
            w.text(f.bno, row.bno);
        }
        if (f.setMissing >= 0) w.number(f.setMissing, row.setMissing ? 1.0 : 0.0);
    };

    // Carried from the latest batch row to the error rows behind it: after a batch of 6.0 the
    // error row is written with 6.0 as well. Before the first batch they are empty, and so is the
    // volume of an error row standing there.
    OptionalNumber lastM3;
    QString lastCno;
    for (const DayRow& row : summarized) {
        const RowKind rowKind = row.kind();
        // Rows of other kinds go into neither table and leave the carried volume and cno as they
        // are.
        if (rowKind != RowKind::Batch && rowKind != RowKind::Error) continue;
        const bool isError = rowKind == RowKind::Error;
        if (!isError) {
            lastM3 = row.m3;
            lastCno = row.cno;
            // Added for batch rows alone, so the volume an error row repeats is not counted a
            // second time.
            out.tot_m3 += row.m3.value_or(0);
        }
        const OptionalNumber m3 = isError ? lastM3 : row.m3;
        const QString cno = isError && kind.carryCno ? lastCno : row.cno;

        for (int f = 0; f < materialCount; ++f) {
            const M m = materialOfField[static_cast<std::size_t>(f)];
            // G3 is written as 0 whatever the row holds, here and in the error table. Other absent
            // amounts stay absent in this table.
            batches.number(f, m == M::G3 ? OptionalNumber(0.0) : row.amounts[m]);
        }
        writeTrailing(batches, b, row, m3, cno);
        batches.append();
        if (!isError) continue;

        ++out.cnt_bat;
        int flags = 0;
        for (int f = 0; f < materialCount; ++f) {
            const M m = materialOfField[static_cast<std::size_t>(f)];
            const double error = m == M::G3 ? 0.0 : row.amounts.kg(m);
            const bool outside = outsideBand(m, error);
            errors.number(f, error);
            errors.number(materialCount + f, outside ? 1.0 : 0.0);
            // W3 gets its flag but does not count: a load outside in W3 alone ends with flags 0,
            // so its record is marked deleted and ocha_cnt does not grow.
            if (outside && m != M::W3) ++flags;
        }
        writeTrailing(errors, e, row, m3, cno);
        errors.append(flags == 0);
        // Counts loads, not materials: a load outside in both s1 and c1 adds 1 here, while cnt_bat
        // has grown by 1 for every error row.
        if (flags > 0) ++out.ocha_cnt;
    }
    return out;
}

} // namespace

// The position in this list is the column number that page1Cell switches on, so a header moved
// here needs the same move there. "A1" to "A7" head the materials AD1 to AD7.
const QStringList& page1Headers() {
    static const QStringList headers = {
        "DATE", "TIME", "BNO",  "SNO",  "TYPE", "CNO", "M3", "MOG1", "MOG2", "MOS1", "MOS2",
        "배치", "G1S1", "G2S2", "S1G1", "S2G2", "G1",  "G2", "S1",   "S2",   "S3",   "C1",
        "C2",   "C3",   "W1",   "W2",   "A1",   "A2",  "A3", "A4",   "A5",   "A6",   "A7"};
    return headers;
}

// The kind is tested before the material, so an error in C2 takes the error format and not the
// wider one. The comparison with AD1 leans on the enum's order: whatever is declared from AD1 on
// gets two decimals.
QString materialCell(BatchRecordMaterial m, const OptionalNumber& value, RowKind kind) {
    if (!value) return {};
    if (kind == RowKind::Error) return numberField(*value, 4, 1);
    if (m == M::C2 || m == M::C3) return numberField(*value, 6, 1);
    if (m >= M::AD1) return numberField(*value, 5, 2);
    return numberField(*value, 4, 0);
}

// 20 rows start on row 20, 21 rows on row 6, which leaves 16 rows from there to the end; no rows
// give 0.
int startRow(int rowCount) {
    return rowCount > 20 ? rowCount - 15 : rowCount;
}

// Takes the rows by value and moves them into the page, so the sum has to be made before the move.
Page1 page1Display(std::vector<DayRow> summarized) {
    Page1 page;
    for (const DayRow& row : summarized)
        page.totalM3 += row.m3.value_or(0);
    page.rows = std::move(summarized);
    page.currentRow = startRow(static_cast<int>(page.rows.size()));
    return page;
}

QString Page1::cell(int row, int column) const {
    return page1Cell(rows[static_cast<std::size_t>(row)], column);
}

ErrorTables page2Tables(std::span<const DayRow> summarized) {
    // The values stand for withW3, carryCno and withTypeAndBno, in that order.
    return errorTables(summarized, {true, false, true});
}

ErrorTables errorRateTables(std::span<const DayRow> summarized) {
    return errorTables(summarized, {false, true, false});
}

const QStringList& page2Headers() {
    static const QStringList headers = {"DATE", "TIME", "BNO", "SNO", "TYPE", "CNO", "M3",  "G1", "G2",
                                        "G3",   "S1",   "S2",  "S3",  "C1",   "C2",  "C3",  "C4", "W1",
                                        "W2",   "W3",   "AD1", "AD2", "AD3",  "AD4", "AD5", "AD6"};
    return headers;
}

// Lower-casing lets the grid's header "G1" find the field "g1_chk", while "DATE" is no material
// and gives an empty string. The list includes w3, whose flag exists in the page-2 table.
QString flagField(const QString& errorField) {
    const QString name = errorField.toLower();
    static const QStringList materials = materialNames(true);
    return materials.contains(name) ? name + QStringLiteral("_chk") : QString();
}

// Reads the number off the last row instead of counting rows, so the rows must be in batch order.
int batchCount(std::span<const DayRow> joined) {
    if (joined.empty()) return 0;
    return static_cast<int>(roundHalfAway(leadingNumber(joined.back().bno), 0));
}

double totalVolume(std::span<const DayRow> joined) {
    double total = 0;
    for (const DayRow& row : joined)
        total += row.m3.value_or(0);
    return total;
}

} // namespace tovrel::panel
