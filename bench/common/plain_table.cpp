/*
 * Builds a DBF table in memory and puts it on disk as one new file. The constructor fixes the
 * record layout and a header template; the setters then place values as field bytes, and write
 * joins a dated header, the records and the end mark before swapping the result into place.
 * writeRecords runs the whole course for a list of rows. expectSameRecords afterwards compares
 * such a file with the product's.
 */
#include "common/plain_table.h"

#include "common/measure.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace tovrel::bench {

PlainTable::PlainTable(const std::vector<localtable::Field>& fields) : m_fields(fields) {
    for (const localtable::Field& field : fields) {
        // A field's offset is the record width reached before it is added, so the initial m_width
        // is the offset of the first field.
        m_offsets.push_back(m_width);
        m_width += field.width;
    }
    // The header: version, day of change, record count (set when written), lengths, the
    // field descriptors and their end mark.
    const std::size_t length = 32 + 32 * fields.size() + 1;
    // The zero fill matters: it pads short field names and leaves the count bytes at 0 until
    // header sets them.
    m_header.assign(length, '\0');
    m_header[0] = 0x03;
    // Lengths are stored low byte first: 3 fields make 32 + 96 + 1 = 129, stored as 0x81 and 0.
    m_header[8] = static_cast<char>(length & 0xff), m_header[9] = static_cast<char>(length >> 8);
    m_header[10] = static_cast<char>(m_width & 0xff), m_header[11] = static_cast<char>(m_width >> 8);
    for (std::size_t f = 0; f < fields.size(); ++f) {
        char* d = m_header.data() + 32 + 32 * f;
        // A name has 11 bytes in its descriptor; stopping at 10 keeps the last one as its zero
        // end.
        const QByteArray name = fields[f].name.toLatin1().left(10);
        std::memcpy(d, name.constData(), static_cast<std::size_t>(name.size()));
        d[11] = static_cast<char>(fields[f].type);
        d[16] = static_cast<char>(fields[f].width), d[17] = static_cast<char>(fields[f].decimals);
    }
    m_header[length - 1] = 0x0d;
}

// Longer text is cut at the field's width. Shorter text leaves the remaining bytes as they were.
void PlainTable::setText(int field, std::string_view text) {
    const auto width = static_cast<std::size_t>(m_fields[static_cast<std::size_t>(field)].width);
    std::memcpy(at(field), text.data(), std::min(width, text.size()));
}

void PlainTable::setNumber(int field, double value) {
    static constexpr double kScale[] = {1, 10, 100, 1000, 10000, 100000};
    const localtable::Field& f = m_fields[static_cast<std::size_t>(field)];
    char* out = at(field);
    const bool negative = value < 0;
    // Halves round away from zero: 0.125 with 2 decimals scales to 12.5 and becomes 13, so 0.13.
    long long scaled = std::llround(std::fabs(value) * kScale[std::min(f.decimals, 5)]);
    char digits[32];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + scaled % 10);
        scaled /= 10;
        if (n == f.decimals) digits[n++] = '.';
    } while (scaled > 0 || n <= f.decimals + (f.decimals > 0 ? 1 : 0));
    // The loop goes on past the last nonzero digit until one digit stands before the point: 0.05
    // with 2 decimals scales to 5 and still gives 0.05, not .05. The sign comes last because the
    // digits are in reverse.
    if (negative) digits[n++] = '-';
    if (n > f.width) {
        std::memset(out, '*', static_cast<std::size_t>(f.width));
        return;
    }
    // Fills from the field's right end; bytes to the left of the number are not touched.
    char* end = out + f.width;
    for (int i = 0; i < n; ++i)
        *--end = digits[i];
}

// Drops the dashes, yyyy-mm-dd to yyyymmdd. Text under 10 characters leaves the field as it was,
// and anything after the day is ignored.
void PlainTable::setIsoDate(int field, std::string_view text) {
    if (text.size() < 10) return;
    char* out = at(field);
    std::memcpy(out, text.data(), 4);
    std::memcpy(out + 4, text.data() + 5, 2);
    std::memcpy(out + 6, text.data() + 8, 2);
}

// field is the place in the table and column the place in the select; the two may differ. A null
// leaves the field's bytes alone.
void PlainTable::setCell(int field, const PlainRow& row, const PlainLayout& layout, std::size_t column) {
    if (row.nulls.test(column)) return;
    const auto slot = static_cast<std::size_t>(layout.slot[column]);
    if (!layout.isText[column])
        setNumber(field, row.numbers[slot]);
    else if (m_fields[static_cast<std::size_t>(field)].type == localtable::FieldType::Date)
        setIsoDate(field, row.texts[slot]);
    else
        setText(field, row.texts[slot]);
}

// A null parameter matches none of the branches, so its field is left alone. Whole numbers pass
// through double on their way to setNumber.
void PlainTable::setValue(int field, const PlainParameter& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (m_fields[static_cast<std::size_t>(field)].type == localtable::FieldType::Date)
            setIsoDate(field, *text);
        else
            setText(field, *text);
    } else if (const auto* whole = std::get_if<long long>(&value)) {
        setNumber(field, static_cast<double>(*whole));
    } else if (const auto* number = std::get_if<double>(&value)) {
        setNumber(field, *number);
    }
}

// Values go to fields by position, so they must be in the table's field order and no more than its
// fields.
void PlainTable::addValues(const std::vector<PlainParameter>& values) {
    addRecord();
    for (std::size_t f = 0; f < values.size(); ++f)
        setValue(static_cast<int>(f), values[f]);
}

// Works on a copy, so the template can serve further writes. The count is stored low byte first:
// 300 becomes 0x2c, 0x01, 0, 0.
std::string PlainTable::header(std::size_t count) const {
    std::string header = m_header;
    const std::time_t now = std::time(nullptr);
    std::tm day{};
    localtime_r(&now, &day);
    header[1] = static_cast<char>(day.tm_year % 100), header[2] = static_cast<char>(day.tm_mon + 1);
    header[3] = static_cast<char>(day.tm_mday);
    for (std::size_t i = 0; i < 4; ++i)
        header[4 + i] = static_cast<char>((count >> (8 * i)) & 0xff);
    return header;
}

void PlainTable::writeRecords(const std::vector<std::vector<PlainParameter>>& records,
                              const std::string& path) {
    // Without this, records from an earlier call would be written again before the new ones.
    clear();
    for (const std::vector<PlainParameter>& values : records)
        addValues(values);
    write(path);
}

void PlainTable::write(const std::string& path) const {
    std::string head = header(records());
    char end = 0x1a;
    // iovec has no const form; writev only reads from the buffers, so the cast changes nothing.
    iovec parts[] = {
        {head.data(), head.size()}, {const_cast<char*>(m_records.data()), m_records.size()}, {&end, 1}};
    const std::size_t size = head.size() + m_records.size() + 1;
    // The new file is made beside the target, so both are on one file system, as a rename needs.
    // Until the swap the old file stays whole.
    const std::string temp = path + ".new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw failure(QStringLiteral("cannot make"), QString::fromStdString(temp));
    const ssize_t written = ::writev(fd, parts, 3);
    // close is tested first, so the descriptor is closed even after a bad write. A short write
    // counts as a failure.
    if (::close(fd) != 0 || written != static_cast<ssize_t>(size))
        throw failure(QStringLiteral("cannot write"), QString::fromStdString(path));
    swapInPlain(temp, path);
}

// The exchange needs both names to exist; afterwards temp names the old file, which is removed.
// When path does not exist yet, or the file system cannot exchange, the plain rename does the
// work.
void swapInPlain(const std::string& temp, const std::string& path) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0)
        ::unlink(temp.c_str());
    else if (std::rename(temp.c_str(), path.c_str()) != 0)
        throw failure(QStringLiteral("cannot write"), QString::fromStdString(path));
}

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw failure(QStringLiteral("cannot read"), path);
    return file.readAll();
}

} // namespace

void expectSameRecords(const QString& product, const std::string& floor) {
    const QString floorPath = QString::fromStdString(floor);
    const QByteArray mine = bytesOf(floorPath), theirs = bytesOf(product);
    // The product's header length decides where the comparison starts. Header bytes are left out,
    // so a differing day of change does not matter.
    const int header = static_cast<unsigned char>(theirs[8]) | static_cast<unsigned char>(theirs[9]) << 8;
    expectCount(QStringLiteral("the floor's %1: bytes").arg(floorPath), mine.size(), theirs.size());
    if (mine.sliced(header) == theirs.sliced(header)) return;
    qsizetype at = header;
    // Ends without a bounds check because the sizes are equal and the records are known to differ.
    while (mine[at] == theirs[at])
        ++at;
    throw failure(
        QStringLiteral("the floor's %1 differs from %2 at %3: %4 | %5")
            .arg(floorPath, product)
            .arg(at)
            .arg(QString::fromLatin1(mine.mid(at - 30, 60)), QString::fromLatin1(theirs.mid(at - 30, 60))));
}

} // namespace tovrel::bench
