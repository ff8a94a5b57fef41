#include "platform/localtable/fixed_width_import.h"

#include "platform/localtable/cell_codec.h"
#include "platform/localtable/table_error.h"
#include "platform/text/leading_number.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace tovrel::localtable {
namespace {

constexpr double kPowersOfTen[] = {1,    10,   100,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

// A number that stands in the slice just as the field writes it (digits, the field's
// decimals, no sign or leading zero, right-aligned), or a whole number that only lacks the
// field's zero decimals, is copied, and its value given in `value` (digits / 10^decimals,
// exact as long as the digits are, which a field of at most 18 digits keeps); any other
// goes the long way.
bool copiedAsWritten(const Field& field, QByteArrayView slice, char* out, double& value) {
    qsizetype start = 0, end = slice.size();
    while (start < end && slice[start] == ' ')
        ++start;
    while (end > start && slice[end - 1] == ' ')
        --end;
    const qsizetype length = end - start;
    if (length == 0 || length > field.width) return false;
    const bool whole =
        std::all_of(slice.data() + start, slice.data() + end, [](char c) { return c >= '0' && c <= '9'; });
    if (length > 18) return false;
    const auto digitsValue = [&slice, start, end] {
        qint64 digits = 0;
        for (qsizetype i = start; i < end; ++i)
            if (slice[i] != '.') digits = digits * 10 + (slice[i] - '0');
        return static_cast<double>(digits);
    };
    if (whole && (length == 1 || slice[start] != '0')) {
        const qsizetype written = field.decimals > 0 ? length + 1 + field.decimals : length;
        if (written > field.width) return false;
        value = digitsValue();
        char* at = out + field.width - written;
        std::memset(out, ' ', static_cast<size_t>(field.width - written));
        std::memcpy(at, slice.data() + start, static_cast<size_t>(length));
        if (field.decimals > 0) {
            at[length] = '.';
            std::memset(at + length + 1, '0', static_cast<size_t>(field.decimals));
        }
        return true;
    }
    const qsizetype point = field.decimals > 0 ? length - field.decimals - 1 : length;
    if (point < 1 || (point > 1 && slice[start] == '0')) return false;
    for (qsizetype i = 0; i < length; ++i) {
        const char c = slice[start + i];
        if (i == point ? c != '.' : (c < '0' || c > '9')) return false;
    }
    std::memset(out, ' ', static_cast<size_t>(field.width - length));
    std::memcpy(out + field.width - length, slice.data() + start, static_cast<size_t>(length));
    value = field.decimals > 0 ? digitsValue() / kPowersOfTen[field.decimals] : digitsValue();
    return true;
}

// Fills the field's cell from the slice; a number field's value goes to `value`.
void fillField(const Field& field, QByteArrayView slice, char* out, double& value) {
    switch (field.type) {
    case FieldType::Number:
    case FieldType::Float:
        if (!copiedAsWritten(field, slice, out, value)) {
            encodeNumber(field, leadingNumber(slice), out);
            value = decodeNumber(out, field.width).value_or(0); // as the cell now reads
        }
        return;
    case FieldType::Date:
        encodeCell(field, decodeDate(slice.data(), static_cast<int>(slice.size())), out);
        return;
    case FieldType::Logical:
        if (const std::optional<bool> logical = slice.isEmpty() ? std::nullopt : decodeLogical(slice[0]))
            encodeCell(field, *logical, out);
        return;
    default:
        // Text and raw fields take the bytes as they are, cut where the field ends.
        std::memcpy(out, slice.data(), static_cast<size_t>(slice.size()));
        return;
    }
}

} // namespace

TableData readFixedWidth(const QString& textPath, const Layout& layout) {
    QFile file(textPath);
    if (!file.open(QIODevice::ReadOnly)) {
        const auto kind = file.exists() ? TableErrorKind::FileError : TableErrorKind::NotFound;
        throw TableError(kind, QStringLiteral("읽을 수 없는 파일입니다: %1").arg(textPath));
    }
    return fixedWidthRecords(file.readAll(), layout);
}

TableData fixedWidthRecords(QByteArrayView content, const Layout& layout, std::vector<double>* numbers) {
    if (content.endsWith('\x1A')) content.chop(1);
    if (content.endsWith('\n')) content.chop(1);

    TableData data(layout);
    if (content.isEmpty()) return data;
    // One record per line: room for all of them at once, not grown line by line.
    const qsizetype lines = content.count('\n') + 1;
    data.reserve(static_cast<int>(lines));
    if (numbers) numbers->reserve(numbers->size() + static_cast<size_t>(lines * layout.count()));
    QByteArray record(layout.recordLength(), ' ');
    for (qsizetype start = 0; start <= content.size();) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0) end = content.size();
        QByteArrayView line = content.sliced(start, end - start);
        if (line.endsWith('\r')) line.chop(1);
        start = end + 1;

        record.fill(' ');
        double* values = nullptr;
        if (numbers) {
            numbers->resize(numbers->size() + static_cast<size_t>(layout.count()), 0.0);
            values = numbers->data() + numbers->size() - layout.count();
        }
        double value = 0;
        qsizetype at = 0;
        for (int field = 0; field < layout.count() && at < line.size(); ++field) {
            const Field& definition = layout.field(field);
            const QByteArrayView slice =
                line.sliced(at, std::min<qsizetype>(definition.width, line.size() - at));
            fillField(definition, slice, record.data() + layout.offset(field), value);
            if (values && (definition.type == FieldType::Number || definition.type == FieldType::Float))
                values[field] = value;
            at += definition.width;
        }
        data.appendRecord(record);
    }
    return data;
}

int importFixedWidth(Table& table, const QString& textPath) {
    const TableData rows = readFixedWidth(textPath, table.layout());
    table.appendRows(rows);
    return rows.rowCount();
}

} // namespace tovrel::localtable
