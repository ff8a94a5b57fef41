/*
 * Writes a whole table file front to back: a header encoded from the layout, the records, then the
 * end mark. The header opens the buffer with its date and count still zero, and records queue
 * behind it until the buffer is large enough to write out at the current end of the file. finish()
 * knows the totals, so it stamps the header, in the buffer if nothing has been written yet,
 * otherwise by a second write at offset 0. It closes the file, so it comes once, after the last
 * record.
 */
#include "platform/localtable/dbf_writer.h"

#include "platform/localtable/dbf_file.h"
#include "platform/localtable/table_error.h"
#include "platform/text/cp949.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovrel::localtable {
namespace {

constexpr char kVersion = '\x03';       // dBase III without memo
constexpr char kKoreanWindows = '\x79'; // language driver 121: code page 949
constexpr char kHeaderEnd = '\x0D';
constexpr int kDescriptorLength = 32;
constexpr qsizetype kWriteSize = 1 << 20;

// Adds up the widths instead of asking the layout, whose own length may include padding: widths 8
// and 10 give 1 + 8 + 10 = 19 whatever the layout says.
int recordLengthOf(const Layout& layout) {
    int length = 1;
    for (const Field& field : layout.fields())
        length += field.width;
    return length;
}

} // namespace

DbfHeader::DbfHeader(const Layout& layout) : m_recordLength(recordLengthOf(layout)) {
    checkLayoutForCreate(layout);
    // One block for the fixed part, one per field, and the end mark: three fields give 32 * 4 + 1
    // = 129, also the offset of the first record.
    const int length = kDescriptorLength * (layout.count() + 1) + 1;
    m_bytes = QByteArray(length, '\0');
    m_bytes[0] = kVersion;
    qToLittleEndian<quint16>(static_cast<quint16>(length), m_bytes.data() + 8);
    qToLittleEndian<quint16>(static_cast<quint16>(m_recordLength), m_bytes.data() + 10);
    m_bytes[29] = kKoreanWindows;
    char* descriptor = m_bytes.data() + kDescriptorLength;
    for (const Field& field : layout.fields()) {
        const QByteArray name = toCp949(field.name); // 1 to 10 bytes, checked above
        std::memcpy(descriptor, name.constData(), static_cast<std::size_t>(name.size()));
        descriptor[11] = static_cast<char>(field.type);
        descriptor[16] = static_cast<char>(field.width);
        descriptor[17] = static_cast<char>(field.decimals);
        descriptor += kDescriptorLength;
    }
    m_bytes[length - 1] = kHeaderEnd;
}

// The header is built first, so a bad layout throws before the file is opened or emptied.
DbfWriter::DbfWriter(const QString& path, const Layout& layout) : DbfWriter(path, DbfHeader(layout)) {}

DbfWriter::DbfWriter(const QString& path, const DbfHeader& header)
    : m_path(path), m_header(header.bytes()), m_recordLength(header.recordLength()) {
    // An empty file is not truncated: ext4 writes out a file truncated to empty when it is
    // closed, which a temporary file that is swapped in at once need not pay for.
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0) fail(QStringLiteral("열 수 없습니다"), errno);
    struct stat existing {};
    if (::fstat(m_fd, &existing) != 0 || (existing.st_size > 0 && ::ftruncate(m_fd, 0) != 0)) {
        // A constructor that throws gets no destructor call, so the descriptor is closed here;
        // errno is saved first because close() may change it.
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        fail(QStringLiteral("열 수 없습니다"), error);
    }
    m_buffer.assign(m_header.begin(), m_header.end()); // a placeholder until finish()
}

DbfWriter::~DbfWriter() {
    if (m_fd >= 0) ::close(m_fd);
}

void DbfWriter::append(QByteArrayView record) {
    if (record.size() < m_recordLength) fail(QStringLiteral("쓸 수 없습니다"), EINVAL);
    // The buffer holds less than kWriteSize before a record joins it, so one record of extra room
    // spares any regrowth.
    if (m_buffer.capacity() < static_cast<std::size_t>(kWriteSize))
        m_buffer.reserve(static_cast<std::size_t>(kWriteSize + m_recordLength));
    m_buffer.insert(m_buffer.end(), record.begin(), record.begin() + m_recordLength);
    ++m_rows;
    if (static_cast<qsizetype>(m_buffer.size()) >= kWriteSize) writeBuffer();
}

void DbfWriter::appendRecords(QByteArrayView records, qint64 count) {
    if (count < 0 || records.size() != count * m_recordLength) fail(QStringLiteral("쓸 수 없습니다"), EINVAL);
    if (static_cast<qsizetype>(m_buffer.size()) + records.size() < kWriteSize) {
        m_buffer.insert(m_buffer.end(), records.begin(), records.end());
    } else {
        // Gathered bytes go first, which keeps the records in call order and moves m_written to
        // where this batch starts.
        writeBuffer();
        writeAt(m_written, records.data(), records.size());
        m_written += records.size();
    }
    m_rows += count;
}

// The year is counted from 1900: 5 March 2024 is stored as 124, 3, 5.
void writeDbfStamp(char* stamp, const QDate& changed, quint32 records) {
    stamp[0] = static_cast<char>(changed.year() - 1900);
    stamp[1] = static_cast<char>(changed.month());
    stamp[2] = static_cast<char>(changed.day());
    qToLittleEndian<quint32>(records, stamp + 3);
}

void DbfWriter::finish(const QDate& changed) {
    writeDbfStamp(m_header.data() + kDbfStampOffset, changed, static_cast<quint32>(m_rows));
    const bool headerInFile = m_written > 0;
    if (!headerInFile) std::copy(m_header.begin(), m_header.end(), m_buffer.begin());
    m_buffer.push_back(kDbfFileEnd);
    writeBuffer();
    if (headerInFile) writeAt(0, m_header.constData(), m_header.size());
    // Given up before close(), so that the destructor does not close it again when a failure
    // throws.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) fail(QStringLiteral("쓸 수 없습니다"), errno);
}

void DbfWriter::writeBuffer() {
    writeAt(m_written, m_buffer.data(), static_cast<qsizetype>(m_buffer.size()));
    m_written += static_cast<qint64>(m_buffer.size());
    m_buffer.clear(); // keeps its room
}

void DbfWriter::writeAt(qint64 offset, const char* bytes, qsizetype size) {
    while (size > 0) {
        const ssize_t done = ::pwrite(m_fd, bytes, static_cast<std::size_t>(size), offset);
        if (done < 0 && errno == EINTR) continue;
        // A write of zero bytes sets no errno, so it is reported as a full disk instead of looping
        // forever.
        if (done <= 0) fail(QStringLiteral("쓸 수 없습니다"), done < 0 ? errno : ENOSPC);
        bytes += done;
        size -= done;
        offset += done;
    }
}

void DbfWriter::fail(const QString& what, int error) const {
    throw TableError(TableErrorKind::FileError,
                     QStringLiteral("테이블 파일을 %1: %2 (%3)")
                         .arg(what, m_path, QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace tovrel::localtable
