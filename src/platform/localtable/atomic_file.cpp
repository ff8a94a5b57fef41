#include "platform/localtable/atomic_file.h"

#include "platform/localtable/table_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovrel::localtable {
namespace {

[[noreturn]] void fail(const QString& path, const QString& what) {
    throw TableError(TableErrorKind::FileError, QStringLiteral("테이블 파일을 %1: %2").arg(what, path));
}

mode_t permissionsFor(const QByteArray& path) {
    struct stat existing {};
    if (::stat(path.constData(), &existing) == 0) return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The rename is durable only once the folder itself is on disk.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Puts the file `from` in place of `to`, in one step for readers. A scratch file is exchanged
// with the one it replaces, which is then removed: renaming over an existing file makes ext4
// allocate the new file's blocks and start writing them at once (its guard for files that
// were never flushed), and freeing the old file's blocks costs as well, about 0.6 ms a
// table here against 0.05 ms for the exchange. A first write (nothing to exchange with) or
// a file system without the exchange takes the plain rename.
bool swapIn(const QByteArray& from, const QByteArray& to, Durability durability) {
#ifdef RENAME_EXCHANGE
    if (durability == Durability::Scratch &&
        ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
        ::unlink(from.constData());
        return true;
    }
#endif
    return std::rename(from.constData(), to.constData()) == 0;
}

// A temporary file is write-locked by its writer for as long as it writes it (an
// open-file-description lock, which the system drops when the process dies), so a file of
// the pattern that can be read-locked has no writer left.
bool lockWhole(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool hasWriter(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return true; // gone already, or not ours to judge
    const bool held = !lockWhole(fd, F_RDLCK);
    ::close(fd);
    return held;
}

// A new, empty hidden file beside `path` (".name.XXXXXX"), made in one step: the caller
// writes it by name, so it needs a name from the start, not a nameless file linked in later.
// Removed again when dropped before release().
class TempFile {
public:
    explicit TempFile(const QString& path) {
        const QFileInfo target(path);
        const QString stem = target.absolutePath() + QStringLiteral("/.") + target.fileName() + u'.';
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            QString name = stem;
            for (int i = 0; i < 6; ++i)
                name += QLatin1Char(
                    kLetters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kLetters) - 1)]);
            m_name = QFile::encodeName(name);
            m_fd = ::open(m_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (m_fd < 0 && errno != EEXIST) break;
        }
        m_error = errno;
        // Write-locked for as long as it is written: a temporary without its writer is one
        // that a killed run left behind.
        if (m_fd >= 0 && !lockWhole(m_fd, F_WRLCK)) {
            m_error = errno;
            ::close(m_fd);
            ::unlink(m_name.constData());
            m_fd = -1;
        }
    }
    ~TempFile() {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_released) ::unlink(m_name.constData());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // errno of the failed making of the file.
    int error() const { return m_error; }
    int handle() const { return m_fd; }
    const QByteArray& name() const { return m_name; }
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }
    // The file has been moved into place (or away): nothing to remove.
    void release() { m_released = true; }

private:
    QByteArray m_name;
    int m_fd = -1;
    int m_error = 0;
    bool m_released = false;
};

} // namespace

void replaceFileAtomically(const QString& path, const std::function<void(const QString& tempPath)>& write,
                           Durability durability) {
    const bool durable = durability == Durability::Durable;
    TempFile temp(path);
    if (!temp.isOpen()) fail(path, QStringLiteral("쓸 수 없습니다(임시 파일)"));

    write(QFile::decodeName(temp.name()));

    const QByteArray to = QFile::encodeName(path);
    if (::fchmod(temp.handle(), permissionsFor(to)) != 0 || (durable && ::fsync(temp.handle()) != 0) ||
        !temp.close())
        fail(path, QStringLiteral("쓸 수 없습니다"));
    if (!swapIn(temp.name(), to, durability)) fail(path, QStringLiteral("바꿀 수 없습니다"));
    temp.release();
    if (durable) syncFolder(QFileInfo(path).absolutePath());
}

QString writeWholeFile(const QString& path, const QByteArray& bytes, Durability durability) {
    const bool durable = durability == Durability::Durable;
    const auto failed = [&path](const char* what, int error) {
        return QStringLiteral("%1: %2 (%3)")
            .arg(path, QString::fromUtf8(what), QString::fromLocal8Bit(std::strerror(error)));
    };
    TempFile temp(path);
    if (!temp.isOpen()) return failed("임시 파일을 만들 수 없습니다", temp.error());
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t done = ::write(temp.handle(), data, static_cast<std::size_t>(left));
        if (done < 0 && errno == EINTR) continue;
        // A write that takes nothing without saying why is a full disk.
        if (done <= 0) return failed("쓸 수 없습니다", done < 0 ? errno : ENOSPC);
        data += done;
        left -= done;
    }
    if (durable && ::fsync(temp.handle()) != 0) return failed("디스크에 기록할 수 없습니다", errno);
    struct stat written {};
    if (::fstat(temp.handle(), &written) != 0) return failed("크기를 확인할 수 없습니다", errno);
    if (written.st_size != bytes.size()) return failed("끝까지 쓰지 못했습니다", ENOSPC);
    const QByteArray to = QFile::encodeName(path);
    if (::fchmod(temp.handle(), permissionsFor(to)) != 0) return failed("권한을 정할 수 없습니다", errno);
    if (!temp.close()) return failed("닫을 수 없습니다", errno);
    if (std::rename(temp.name().constData(), to.constData()) != 0) return failed("바꿀 수 없습니다", errno);
    temp.release();
    if (durable) syncFolder(QFileInfo(path).absolutePath());
    return {};
}

namespace {

int removeStale(const QString& folder, const QRegularExpression& ours) {
    // The writer's lock covers its whole life but for the moment between making the file and
    // locking it; a file must also have rested this long to be taken as left behind.
    constexpr int kRestSeconds = 10;
    const QDateTime restedSince = QDateTime::currentDateTimeUtc().addSecs(-kRestSeconds);
    int removed = 0;
    const QFileInfoList candidates =
        QDir(folder).entryInfoList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& file : candidates) {
        if (!ours.match(file.fileName()).hasMatch() || file.lastModified() > restedSince) continue;
        if (hasWriter(file.filePath())) continue;
        if (QFile::remove(file.filePath())) ++removed;
    }
    return removed;
}

} // namespace

int removeStaleTemporaries(const QString& folder) {
    static const QRegularExpression ours(QStringLiteral("^\\..+\\.dbf\\.[A-Za-z0-9]{6}$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return removeStale(folder, ours);
}

int removeStaleTemporariesOf(const QString& path) {
    const QFileInfo file(path);
    const QRegularExpression ours(QStringLiteral("^\\.") + QRegularExpression::escape(file.fileName()) +
                                  QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    return removeStale(file.absolutePath(), ours);
}

} // namespace tovrel::localtable
