#include "platform/localtable/dbf_file.h"

#include "platform/localtable/dbf_writer.h"
#include "platform/localtable/table_error.h"
#include "platform/text/cp949.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <shapefil.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tovrel::localtable {
namespace {

// shapelib builds its own file names from the one it is given ("x.dbf", then "x.DBF", and
// ".cpg" beside them). The hooks open exactly the file we resolved instead, whatever its
// case or extension, never touch a .cpg (the header's language mark says code page 949),
// and keep shapelib's error text for our message. shapelib runs on one thread at a time
// per handle; the state is per thread.
thread_local QByteArray t_exactPath;
thread_local QString t_lastError;

bool isDbfName(const char* name) {
    const QByteArray text(name);
    return text.endsWith(".dbf") || text.endsWith(".DBF");
}

// shapelib seeks before every record it writes (and back after the end-of-file mark it puts
// behind the last one), and each seek makes stdio hand its buffer to the system: a system
// call per record. The file given to shapelib gathers adjacent writes in a buffer of its own
// and moves the real file's position only when it must.
class GatheringFile {
public:
    explicit GatheringFile(FILE* file) : m_file(file) {}

    SAOffset read(void* into, SAOffset size, SAOffset count) {
        if (!writePending() || !seekFile(m_pos)) return 0;
        const SAOffset items = std::fread(into, size, count, m_file);
        m_pos += items * size;
        m_filePos = items == count ? m_pos : kUnknown;
        return items;
    }

    SAOffset write(const void* from, SAOffset size, SAOffset count) {
        const SAOffset bytes = size * count;
        if (!m_pending.empty() && (m_pos < m_base || m_pos > m_base + m_pending.size()) && !writePending())
            return 0;
        if (m_pending.empty()) m_base = m_pos;
        const SAOffset at = m_pos - m_base;
        if (at + bytes > m_pending.size()) m_pending.resize(at + bytes);
        std::memcpy(m_pending.data() + at, from, bytes);
        m_pos += bytes;
        if (m_pending.size() >= kGathered && !writePending()) return 0;
        return count;
    }

    SAOffset seek(SAOffset offset, int whence) {
        switch (whence) {
        case SEEK_SET:
            m_pos = offset;
            return 0;
        case SEEK_CUR:
            m_pos += offset;
            return 0;
        default:
            if (!writePending() || std::fseek(m_file, static_cast<long>(offset), whence) != 0)
                return static_cast<SAOffset>(-1);
            m_pos = m_filePos = static_cast<SAOffset>(std::ftell(m_file));
            return 0;
        }
    }

    SAOffset tell() const { return m_pos; }
    int descriptor() const { return fileno(m_file); }
    int flush() { return writePending() && std::fflush(m_file) == 0 ? 0 : EOF; }

    // Closes the file; false when anything could not be written.
    bool close() {
        const bool written = writePending();
        return std::fclose(m_file) == 0 && written;
    }

private:
    static constexpr SAOffset kUnknown = static_cast<SAOffset>(-1);
    static constexpr std::size_t kGathered = 1 << 20;

    bool seekFile(SAOffset position) {
        if (position == m_filePos) return true;
        if (std::fseek(m_file, static_cast<long>(position), SEEK_SET) != 0) return false;
        m_filePos = position;
        return true;
    }

    // Always seeks first and leaves the position unknown after: stdio needs a seek between
    // reading and writing a stream.
    bool writePending() {
        if (m_pending.empty()) return true;
        const bool written = std::fseek(m_file, static_cast<long>(m_base), SEEK_SET) == 0 &&
                             std::fwrite(m_pending.data(), 1, m_pending.size(), m_file) == m_pending.size();
        m_filePos = kUnknown;
        m_pending.clear();
        return written;
    }

    FILE* m_file;
    SAOffset m_pos = 0;     // where shapelib believes it is
    SAOffset m_filePos = 0; // where the real file is
    SAOffset m_base = 0;    // the file position of m_pending's first byte
    std::vector<char> m_pending;
};

GatheringFile* gathering(SAFile file) {
    return reinterpret_cast<GatheringFile*>(file);
}

SAFile openExact(const char* name, const char* access) {
    if (!isDbfName(name)) return nullptr;
    FILE* file = std::fopen(t_exactPath.constData(), access);
    return file ? reinterpret_cast<SAFile>(new GatheringFile(file)) : nullptr;
}

SAOffset readGathered(void* into, SAOffset size, SAOffset count, SAFile file) {
    return gathering(file)->read(into, size, count);
}
SAOffset writeGathered(void* from, SAOffset size, SAOffset count, SAFile file) {
    return gathering(file)->write(from, size, count);
}
SAOffset seekGathered(SAFile file, SAOffset offset, int whence) {
    return gathering(file)->seek(offset, whence);
}
SAOffset tellGathered(SAFile file) {
    return gathering(file)->tell();
}
int flushGathered(SAFile file) {
    return gathering(file)->flush();
}

int removeNothing(const char*) {
    return 0;
}

int closeChecked(SAFile file) {
    GatheringFile* gathered = gathering(file);
    const bool closed = gathered->close();
    delete gathered;
    if (!closed) t_lastError = QStringLiteral("close failed");
    return closed ? 0 : EOF;
}

void keepError(const char* message) {
    t_lastError = QString::fromLocal8Bit(message);
}

SAHooks exactHooks() {
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = openExact;
    hooks.FRead = readGathered;
    hooks.FWrite = writeGathered;
    hooks.FSeek = seekGathered;
    hooks.FTell = tellGathered;
    hooks.FFlush = flushGathered;
    hooks.Remove = removeNothing;
    hooks.FClose = closeChecked;
    hooks.Error = keepError;
    return hooks;
}

// A header is believed only when it describes a file that can be: every field fits its
// type, the records hold the fields, and the file holds the records it claims. Anything else
// is a damaged file, refused before a width, decimals count or record count from it sizes a
// buffer or a read.
constexpr int kMostNumberDecimals = 15;

[[noreturn]] void damaged(const QString& path, const QString& what) {
    throw TableError(TableErrorKind::FileError,
                     QStringLiteral("테이블 파일이 손상되었습니다: %1 (%2)").arg(path, what));
}

void checkHeader(const QString& path, DBFHandle handle) {
    // The count as the file states it: shapelib trims a count beyond the file to what fits,
    // which would read a damaged file as a shorter good one. Read before the size, so that a
    // record another program appends meanwhile (record first, count after) is never missed.
    // Both are asked of the file shapelib opened, not looked up again by its name.
    qint64 records = handle->nRecords;
    const int fd = gathering(handle->fp)->descriptor();
    uchar start[8];
    if (::pread(fd, start, sizeof start, 0) == sizeof start) records = qFromLittleEndian<quint32>(start + 4);
    struct stat info {};
    const qint64 fileSize = ::fstat(fd, &info) == 0 ? static_cast<qint64>(info.st_size) : 0;
    if (handle->nFields < 1) damaged(path, QStringLiteral("필드가 없습니다"));
    if (handle->nHeaderLength < 32 * (handle->nFields + 1) || handle->nHeaderLength > fileSize)
        damaged(path, QStringLiteral("머리글 길이 %1").arg(handle->nHeaderLength));
    qint64 widths = 1; // the deletion flag
    for (int i = 0; i < handle->nFields; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0;
        int decimals = 0;
        const char type = DBFGetNativeFieldType(handle, i);
        DBFGetFieldInfo(handle, i, name, &width, &decimals);
        const QString field = fromCp949(QByteArray(name));
        if (width < 1) damaged(path, QStringLiteral("필드 '%1'의 폭 %2").arg(field).arg(width));
        const bool number =
            type == static_cast<char>(FieldType::Number) || type == static_cast<char>(FieldType::Float);
        if (decimals < 0 || decimals > width || (number ? decimals > kMostNumberDecimals : decimals != 0))
            damaged(path,
                    QStringLiteral("필드 '%1'의 소수 자릿수 %2 (폭 %3)").arg(field).arg(decimals).arg(width));
        widths += width;
    }
    if (handle->nRecordLength < widths)
        damaged(path,
                QStringLiteral("레코드 길이 %1, 필드 폭의 합 %2").arg(handle->nRecordLength).arg(widths));
    if (records < 0 || handle->nHeaderLength + records * handle->nRecordLength > fileSize)
        damaged(path, QStringLiteral("레코드 %1개, 파일 크기 %2바이트").arg(records).arg(fileSize));
}

// An open shapelib handle on one exact path, closed at the end of the scope.
class DbfHandle {
public:
    DbfHandle(const QString& path, const char* access) : m_path(path) {
        t_exactPath = QFile::encodeName(path);
        t_lastError.clear();
        SAHooks hooks = exactHooks();
        const QByteArray name = t_exactPath;
        m_handle = DBFOpenLL(name.constData(), access, &hooks);
        if (m_handle) {
            t_lastError.clear(); // warnings while reading the header are not failures
            try {
                checkHeader(path, m_handle);
            } catch (...) {
                DBFClose(m_handle); // the destructor does not run for a throwing constructor
                throw;
            }
            return;
        }
        if (!QFileInfo::exists(path))
            throw TableError(TableErrorKind::NotFound,
                             QStringLiteral("테이블 파일이 없습니다: %1").arg(path));
        fail(QStringLiteral("열 수 없습니다"));
    }
    ~DbfHandle() {
        if (m_handle) DBFClose(m_handle);
    }
    DbfHandle(const DbfHandle&) = delete;
    DbfHandle& operator=(const DbfHandle&) = delete;

    DBFHandle get() const { return m_handle; }

    // Closing writes the header; a failure there must not pass silently.
    void close(const QDate& changed) {
        DBFSetLastModifiedDate(m_handle, changed.year() - 1900, changed.month(), changed.day());
        DBFClose(m_handle);
        m_handle = nullptr;
        if (!t_lastError.isEmpty()) fail(QStringLiteral("쓸 수 없습니다"));
    }

    [[noreturn]] void fail(const QString& what) const {
        QString message = QStringLiteral("테이블 파일을 %1: %2").arg(what, m_path);
        if (!t_lastError.isEmpty()) message += QStringLiteral(" (%1)").arg(t_lastError);
        throw TableError(TableErrorKind::FileError, message);
    }

private:
    QString m_path;
    DBFHandle m_handle = nullptr;
};

[[noreturn]] void badLayout(const QString& what) {
    throw TableError(TableErrorKind::BadLayout, QStringLiteral("테이블을 만들 수 없습니다: %1").arg(what));
}

// A table file opened to change records in place, closed at the end of the scope.
class InPlaceFile {
public:
    explicit InPlaceFile(const QString& path) : m_path(path) {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        if (m_fd < 0) {
            if (errno == ENOENT)
                throw TableError(TableErrorKind::NotFound,
                                 QStringLiteral("테이블 파일이 없습니다: %1").arg(path));
            fail(QStringLiteral("열 수 없습니다"));
        }
    }
    ~InPlaceFile() {
        if (m_fd >= 0) ::close(m_fd);
    }
    InPlaceFile(const InPlaceFile&) = delete;
    InPlaceFile& operator=(const InPlaceFile&) = delete;

    // Up to `size` bytes from `offset`, short at the end of the file.
    std::vector<char> read(qint64 offset, std::size_t size) const {
        std::vector<char> bytes(size);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t got = ::pread(m_fd, bytes.data() + done, size - done,
                                        static_cast<off_t>(offset + static_cast<qint64>(done)));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) fail(QStringLiteral("읽을 수 없습니다"));
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
        }
        bytes.resize(done);
        return bytes;
    }

    void write(qint64 offset, QByteArrayView bytes) const {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t put =
                ::pwrite(m_fd, bytes.data() + done, static_cast<std::size_t>(bytes.size() - done),
                         static_cast<off_t>(offset + done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) fail(QStringLiteral("쓸 수 없습니다"), put < 0 ? errno : ENOSPC);
            done += put;
        }
    }

    void close() {
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0) fail(QStringLiteral("쓸 수 없습니다"));
    }

    [[noreturn]] void fail(const QString& what, int error = errno) const {
        throw TableError(TableErrorKind::FileError,
                         QStringLiteral("테이블 파일을 %1: %2 (%3)")
                             .arg(what, m_path, QString::fromLocal8Bit(std::strerror(error))));
    }

private:
    QString m_path;
    int m_fd = -1;
};

// The field descriptors a header holds: 32 bytes each after the first 32, up to its end mark.
int fieldCountOf(const std::vector<char>& header, int headerLength) {
    int count = 0;
    const std::size_t end = std::min(header.size(), static_cast<std::size_t>(std::max(headerLength, 0)));
    for (std::size_t at = 32; at + 32 <= end && header[at] != '\x0D'; at += 32)
        ++count;
    return count;
}

} // namespace

TableData readDbfFile(const QString& path, bool records) {
    DbfHandle file(path, "rb");
    DBFHandle handle = file.get();

    std::vector<Field> fields;
    const int fieldCount = DBFGetFieldCount(handle);
    fields.reserve(static_cast<size_t>(fieldCount));
    for (int i = 0; i < fieldCount; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0;
        int decimals = 0;
        DBFGetFieldInfo(handle, i, name, &width, &decimals);
        fields.push_back({fromCp949(QByteArray(name)),
                          static_cast<FieldType>(DBFGetNativeFieldType(handle, i)), width, decimals});
    }
    TableData data(Layout(std::move(fields), handle->nRecordLength));
    if (data.layout().recordLength() != handle->nRecordLength) file.fail(QStringLiteral("읽을 수 없습니다"));
    if (!records) return data;

    const int count = DBFGetRecordCount(handle);
    data.reserve(count);
    for (int row = 0; row < count; ++row) {
        const char* record = DBFReadTuple(handle, row);
        if (!record) file.fail(QStringLiteral("읽을 수 없습니다"));
        data.appendRecord(QByteArrayView(record, handle->nRecordLength));
    }
    return data;
}

void checkLayoutForCreate(const Layout& layout) {
    if (layout.count() == 0) badLayout(QStringLiteral("필드가 없습니다"));
    QSet<QString> names;
    for (const Field& field : layout.fields()) {
        const qsizetype bytes = toCp949(field.name).size();
        if (bytes < 1 || bytes > XBASE_FLDNAME_LEN_WRITE || field.name.contains(u' '))
            badLayout(QStringLiteral("필드 이름 '%1'").arg(field.name));
        if (names.contains(field.name.toCaseFolded()))
            badLayout(QStringLiteral("필드 이름이 겹칩니다 '%1'").arg(field.name));
        names.insert(field.name.toCaseFolded());

        bool fits = field.width >= 1 && field.width <= 254 && field.decimals >= 0;
        switch (field.type) {
        case FieldType::Text:
            fits = fits && field.decimals == 0;
            break;
        case FieldType::Number:
        case FieldType::Float:
            fits = fits && field.width <= 20 && (field.decimals == 0 || field.decimals <= field.width - 2);
            break;
        case FieldType::Date:
            fits = field.width == 8 && field.decimals == 0;
            break;
        case FieldType::Logical:
            fits = field.width == 1 && field.decimals == 0;
            break;
        }
        if (!fits)
            badLayout(QStringLiteral("필드 '%1'의 폭 %2, 소수 %3")
                          .arg(field.name)
                          .arg(field.width)
                          .arg(field.decimals));
    }
}

void writeDbfFile(const QString& path, const TableData& data, const QDate& changed) {
    DbfWriter writer(path, data.layout());
    if (writer.recordLength() == data.layout().recordLength()) {
        writer.appendRecords(data.allRecordBytes(), data.rowCount());
    } else { // records read from a file that pads them: written without the padding
        for (int row = 0; row < data.rowCount(); ++row)
            writer.append(data.recordBytes(row));
    }
    writer.finish(changed);
}

void updateDbfRecords(const QString& path, const TableData& data, std::span<const int> rows,
                      const QDate& changed) {
    // A line's update of a totals table is a record or two: written with plain positioned
    // writes, then the header's day of change and record count, as the format has them.
    InPlaceFile file(path);
    const Layout& layout = data.layout();
    const std::size_t descriptors = 32 * (static_cast<std::size_t>(layout.count()) + 1) + 1;
    const std::vector<char> header = file.read(0, descriptors);
    if (header.size() < 32) file.fail(QStringLiteral("고칠 수 없습니다"), EINVAL);
    const int headerLength = qFromLittleEndian<quint16>(header.data() + 8);
    const int recordLength = qFromLittleEndian<quint16>(header.data() + 10);
    const quint32 fileCount = qFromLittleEndian<quint32>(header.data() + 4);
    quint32 count = fileCount;
    if (recordLength != layout.recordLength() || fieldCountOf(header, headerLength) != layout.count())
        throw TableError(TableErrorKind::FileError,
                         QStringLiteral("테이블 파일을 고칠 수 없습니다(구조가 다릅니다): %1").arg(path));
    for (const int row : rows) {
        if (row < 0 || static_cast<quint32>(row) > count)
            throw TableError(TableErrorKind::FileError,
                             QStringLiteral("테이블 파일을 고칠 수 없습니다: %1").arg(path));
        if (static_cast<quint32>(row) == count) ++count;
    }
    // Adjacent records go in one write; the end-of-file mark follows a new last record.
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t end = i + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1)
            ++end;
        QByteArray bytes;
        bytes.reserve(static_cast<qsizetype>(end - i) * recordLength + 1);
        for (std::size_t row = i; row < end; ++row)
            bytes += data.recordBytes(rows[row]);
        const auto last = static_cast<quint32>(rows[end - 1]);
        if (last >= fileCount && last + 1 == count) bytes += kDbfFileEnd;
        file.write(headerLength + static_cast<qint64>(rows[i]) * recordLength, bytes);
        i = end;
    }
    char stamp[kDbfStampSize];
    writeDbfStamp(stamp, changed, count);
    file.write(kDbfStampOffset, QByteArrayView(stamp, sizeof stamp));
    file.close();
}

} // namespace tovrel::localtable
