/*
 * Keeps a table as one byte array of equal-length records and decodes a cell only when it is asked
 * for. Work on an existing row goes through record(), which checks the row and finds its first
 * byte; the field's offset is then added and the cell codec reads or writes there. The array's
 * length and m_rows must change together, as appending and truncating do, or a row that passes the
 * check could point outside the array.
 */
#include "platform/localtable/table_data.h"

#include "platform/localtable/cell_codec.h"
#include "platform/localtable/table_error.h"
#include "platform/text/leading_number.h"

#include <cstring>

namespace tovrel::localtable {

void TableData::checkRow(int row) const {
    if (row < 0 || row >= m_rows)
        throw TableError(TableErrorKind::NoRecord, QStringLiteral("레코드가 없습니다: %1").arg(row + 1));
}

const char* TableData::record(int row) const {
    checkRow(row);
    // The row is widened before multiplying because the byte position can exceed a 32-bit int: row
    // 100,000 of 30,000-byte records starts at byte 3,000,000,000.
    return m_records.constData() + static_cast<qsizetype>(row) * m_layout.recordLength();
}

char* TableData::record(int row) {
    checkRow(row);
    // data() detaches bytes shared with a copied QByteArray, so an edit here does not reach the
    // copy. Pointers taken before that may no longer belong to this table.
    return m_records.data() + static_cast<qsizetype>(row) * m_layout.recordLength();
}

const char* TableData::cell(int row, int field) const {
    m_layout.check(field);
    return record(row) + m_layout.offset(field);
}

int TableData::appendBlank() {
    m_records.append(m_layout.recordLength(), ' ');
    return m_rows++;
}

int TableData::appendRecord(QByteArrayView bytes) {
    // Exactly one record length is added whatever the input: for 20-byte records, 25 bytes lose
    // the last 5 and 12 bytes gain 8 blanks.
    m_records.append(bytes.first(std::min<qsizetype>(bytes.size(), m_layout.recordLength())));
    if (bytes.size() < m_layout.recordLength()) m_records.append(m_layout.recordLength() - bytes.size(), ' ');
    return m_rows++;
}

void TableData::reserve(int rows) {
    m_records.reserve(static_cast<qsizetype>(rows) * m_layout.recordLength());
}

void TableData::truncate(int rows) {
    if (rows >= m_rows) return;
    // A negative count empties the table.
    m_rows = std::max(rows, 0);
    m_records.truncate(static_cast<qsizetype>(m_rows) * m_layout.recordLength());
}

QVariant TableData::value(int row, int field) const {
    const char* bytes = cell(row, field);
    return decodeCell(m_layout.field(field), bytes);
}

QString TableData::text(int row, int field) const {
    const char* bytes = cell(row, field);
    return decodeText(bytes, m_layout.field(field).width);
}

std::optional<double> TableData::number(int row, int field) const {
    const char* bytes = cell(row, field);
    const Field& f = m_layout.field(field);
    if (f.type == FieldType::Number || f.type == FieldType::Float) return decodeNumber(bytes, f.width);
    return leadingNumber(decodeText(bytes, f.width));
}

QDate TableData::date(int row, int field) const {
    const char* bytes = cell(row, field);
    return decodeDate(bytes, m_layout.field(field).width);
}

void TableData::setValue(int row, int field, const QVariant& value) {
    m_layout.check(field);
    encodeCell(m_layout.field(field), value, record(row) + m_layout.offset(field));
}

QByteArrayView TableData::recordBytes(int row) const {
    return QByteArrayView(record(row), m_layout.recordLength());
}

void TableData::setRecordBytes(int row, QByteArrayView bytes) {
    char* target = record(row);
    const qsizetype length = std::min<qsizetype>(bytes.size(), m_layout.recordLength());
    std::memcpy(target, bytes.data(), static_cast<size_t>(length));
    std::memset(target + length, ' ', static_cast<size_t>(m_layout.recordLength() - length));
}

} // namespace tovrel::localtable
