/*
 * Guards a table file with one-byte record locks on a lock file beside it, and keeps a write count
 * in that file's first eight bytes. The constructor opens the descriptor and takes the opening
 * lock, which the destructor drops by closing it. Reads and writes of the table take a second,
 * short lock through an Access object. Both go through acquire, which retries refused locks, so
 * callers see only success or a TableError.
 */
#include "platform/localtable/table_lock.h"

#include "platform/localtable/table_error.h"

#include <QFile>
#include <QtEndian>
#include <cerrno>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace tovrel::localtable {
namespace {

constexpr qint64 kOpeningByte = 16;
constexpr qint64 kAccessByte = 17;

bool tryLock(int fd, short type, qint64 byte) {
    // The braces zero l_pid, which F_OFD_SETLK requires.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(byte);
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

LockRetry& standardRetry() {
    static LockRetry retry;
    return retry;
}

} // namespace

LockRetry LockRetry::standard() {
    return standardRetry();
}

void LockRetry::setStandard(LockRetry retry) {
    standardRetry() = retry;
}

TableLock::TableLock(const QString& tablePath, OpenMode mode, LockRetry retry)
    : m_path(tablePath), m_mode(mode), m_retry(retry) {
    const QByteArray lockPath = QFile::encodeName(tablePath + QStringLiteral(".lck"));
    m_fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0)
        throw TableError(TableErrorKind::FileError,
                         QStringLiteral("잠금 파일을 만들 수 없습니다: %1.lck").arg(tablePath));
    // The destructor does not run when a constructor throws, so the descriptor must be closed
    // here.
    try {
        acquire(mode == OpenMode::Exclusive ? F_WRLCK : F_RDLCK, kOpeningByte);
    } catch (...) {
        ::close(m_fd);
        throw;
    }
}

TableLock::~TableLock() {
    ::close(m_fd);
}

void TableLock::releaseOpening() {
    release(kOpeningByte);
}

void TableLock::retakeOpening() {
    acquire(m_mode == OpenMode::Exclusive ? F_WRLCK : F_RDLCK, kOpeningByte);
}

void TableLock::acquire(short type, qint64 byte) const {
    // With 1000 attempts and a 2 ms wait, a refused lock fails after 999 sleeps, about two
    // seconds.
    for (int attempt = 0; attempt < m_retry.attempts; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(m_retry.wait);
        if (tryLock(m_fd, type, byte)) return;
        // These two codes mean another holder has the byte; anything else will not pass by
        // waiting.
        if (errno != EAGAIN && errno != EACCES)
            throw TableError(TableErrorKind::FileError,
                             QStringLiteral("테이블을 잠글 수 없습니다: %1").arg(m_path));
    }
    throw TableError(TableErrorKind::Locked,
                     QStringLiteral("다른 곳에서 사용중인 테이블입니다: %1").arg(m_path));
}

void TableLock::release(qint64 byte) const {
    tryLock(m_fd, F_UNLCK, byte);
}

TableLock::Access::~Access() {
    // A moved-from Access holds null, so the byte is released once.
    if (m_lock) m_lock->release(kAccessByte);
}

TableLock::Access TableLock::forReading() const {
    acquire(F_RDLCK, kAccessByte);
    return Access(this);
}

TableLock::Access TableLock::forWriting() const {
    acquire(F_WRLCK, kAccessByte);
    return Access(this);
}

quint64 TableLock::changeCount() const {
    uchar bytes[8] = {};
    // A newly made lock file is empty, so the short read counts as 0 writes.
    if (::pread(m_fd, bytes, sizeof bytes, 0) != sizeof bytes) return 0;
    return qFromLittleEndian<quint64>(bytes);
}

quint64 TableLock::countChangeFrom(quint64 changes) const {
    uchar bytes[8];
    qToLittleEndian<quint64>(changes + 1, bytes);
    if (::pwrite(m_fd, bytes, sizeof bytes, 0) != sizeof bytes)
        throw TableError(TableErrorKind::FileError,
                         QStringLiteral("잠금 파일에 쓸 수 없습니다: %1.lck").arg(m_path));
    return changes + 1;
}

} // namespace tovrel::localtable
