/*
 * Builds a BIFF2 worksheet as a run of bytes in memory. addRow turns values into cell records
 * appended to m_cells and keeps count of the rows and the widest row; bytes sets those records
 * between the opening records and Eof, and save hands the result to writeWholeFile. A record is a
 * four-byte header, holding type and body length, followed by its body, so the length given first
 * must match what is put after it. Neither bytes nor save changes the writer, so rows can still be
 * added afterwards.
 */
#include "platform/xlsx/biff2_writer.h"

#include "platform/localtable/atomic_file.h"

#include "platform/text/cp949.h"
#include "platform/xlsx/numeric_variant.h"
#include "platform/xlsx/xlsx_error.h"

#include <QDate>

#include <bit>
#include <cmath>
#include <cstring>

namespace tovrel::xlsx {

namespace {

enum Record : quint16 {
    Dimensions = 0x0000,
    Number = 0x0003,
    Label = 0x0004,
    BoolErr = 0x0005,
    Bof = 0x0009,
    Eof = 0x000A,
    Codepage = 0x0042,
};

constexpr quint16 kWorksheet = 0x0010;
constexpr quint16 kKoreanCodepage = 949;
constexpr quint8 kNumError = 0x24; // #NUM!

void putU8(QByteArray& out, quint8 value) {
    out.append(static_cast<char>(value));
}

// Low byte first whatever the host's byte order, as the format wants it.
void putU16(QByteArray& out, quint16 value) {
    putU8(out, static_cast<quint8>(value & 0xFF));
    putU8(out, static_cast<quint8>(value >> 8));
}

// Shifting the bit pattern gives the same bytes on every host: 1.0 is 0x3FF0000000000000 and goes
// out as six zero bytes, then F0, 3F.
void putDouble(QByteArray& out, double value) {
    auto bits = std::bit_cast<quint64>(value);
    for (int i = 0; i < 8; ++i, bits >>= 8)
        putU8(out, static_cast<quint8>(bits & 0xFF));
}

void putHeader(QByteArray& out, quint16 record, quint16 length) {
    putU16(out, record);
    putU16(out, length);
}

// Row, column and the three attribute bytes (default cell format) that start a cell record.
void putCellStart(QByteArray& out, quint16 record, quint16 length, int row, int column) {
    // The caller passes the length of the value part alone; the 7 stands for two bytes of row, two
    // of column and three of attributes. A Number record thus has a body of 7 + 8 = 15 bytes.
    putHeader(out, record, static_cast<quint16>(7 + length));
    putU16(out, static_cast<quint16>(row));
    putU16(out, static_cast<quint16>(column));
    putU8(out, 0);
    putU8(out, 0);
    putU8(out, 0);
}

// Cuts code page 949 bytes to at most `limit` without splitting a two-byte character
// (lead bytes are 0x81 and above).
QByteArray cutAtCharacter(const QByteArray& bytes, int limit) {
    // Stepping from the front is what tells lead bytes from trail bytes, which can have the same
    // values. With a limit of 255, a text of 128 two-byte characters stops at 254 bytes, as the
    // next step would reach 256.
    qsizetype end = 0;
    while (end < bytes.size()) {
        const qsizetype step = static_cast<quint8>(bytes[end]) >= 0x81 ? 2 : 1;
        if (end + step > limit) break;
        end += step;
    }
    return bytes.left(end);
}

} // namespace

// Both bounds are checked before the first cell is written. An empty row writes no record but
// still takes up a row number.
void Biff2Writer::addRow(std::span<const QVariant> values) {
    if (m_rows >= kMaxRows)
        throw XlsxError(QStringLiteral("2.0 형식 워크시트는 %1 행까지입니다").arg(kMaxRows));
    if (static_cast<int>(values.size()) > kMaxColumns)
        throw XlsxError(QStringLiteral("2.0 형식 워크시트는 %1 열까지입니다 (%2 열)")
                            .arg(kMaxColumns)
                            .arg(values.size()));
    for (std::size_t column = 0; column < values.size(); ++column)
        addCell(m_rows, static_cast<int>(column), values[column]);
    // Counts the values given, nulls included, so the dimensions can be wider than the last cell
    // written.
    m_columns = std::max(m_columns, static_cast<int>(values.size()));
    ++m_rows;
}

void Biff2Writer::addCell(int row, int column, const QVariant& value) {
    // Each record carries its own row and column, so a skipped value leaves a gap and does not
    // shift the cells after it.
    if (!value.isValid() || value.isNull()) return;
    if (isNumericVariant(value)) {
        const double number = value.toDouble();
        // The second byte of a BoolErr value tells what the first one is: 1 for an error code, 0
        // for a bool.
        if (!std::isfinite(number)) {
            putCellStart(m_cells, BoolErr, 2, row, column);
            putU8(m_cells, kNumError);
            putU8(m_cells, 1);
            return;
        }
        putCellStart(m_cells, Number, 8, row, column);
        putDouble(m_cells, number);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        putCellStart(m_cells, BoolErr, 2, row, column);
        putU8(m_cells, value.toBool() ? 1 : 0);
        putU8(m_cells, 0);
        return;
    case QMetaType::QDate:
    case QMetaType::QString: {
        const QString text = value.typeId() == QMetaType::QDate
                                 ? value.toDate().toString(QStringLiteral("yyyy.MM.dd"))
                                 : value.toString();
        // An invalid date formats to an empty string, so it leaves no cell either.
        if (text.isEmpty()) return;
        // The length is stored in one byte, which is why the cut at 255 must come before the size
        // is written.
        const QByteArray bytes = cutAtCharacter(toCp949(text), kMaxLabelBytes);
        putCellStart(m_cells, Label, static_cast<quint16>(1 + bytes.size()), row, column);
        putU8(m_cells, static_cast<quint8>(bytes.size()));
        m_cells.append(bytes);
        return;
    }
    default:
        throw XlsxError(QStringLiteral("%1 형식의 값은 2.0 형식 워크시트에 쓸 수 없습니다 (행 %2, 열 %3)")
                            .arg(QString::fromUtf8(value.typeName()))
                            .arg(row + 1)
                            .arg(column + 1));
    }
}

QByteArray Biff2Writer::bytes() const {
    QByteArray out;
    // The records around the cells take 30 bytes: Bof 8, Codepage 6, Dimensions 12 and Eof 4.
    out.reserve(m_cells.size() + 32);
    putHeader(out, Bof, 4);
    putU16(out, 0x0002); // format version 2
    putU16(out, kWorksheet);
    putHeader(out, Codepage, 2);
    putU16(out, kKoreanCodepage);
    // First row, last row + 1, first column, last column + 1.
    putHeader(out, Dimensions, 8);
    putU16(out, 0);
    putU16(out, static_cast<quint16>(m_rows));
    putU16(out, 0);
    putU16(out, static_cast<quint16>(m_columns));
    out.append(m_cells);
    putHeader(out, Eof, 0);
    return out;
}

void Biff2Writer::save(const QString& path) const {
    // Checked on disk before it replaces an earlier export: a full disk keeps the old file.
    if (const QString error = localtable::writeWholeFile(path, bytes()); !error.isEmpty())
        throw XlsxError(error);
}

} // namespace tovrel::xlsx
