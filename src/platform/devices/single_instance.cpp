#include "platform/devices/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovrel {
namespace {

// Whether `fd` is still the file `path` names: a copy that ends removes its file while it
// holds the lock, so a lock got on a file opened just before that names nothing any more.
bool namesTheOpenFile(int fd, const QByteArray& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Who holds the lock, for a person looking: the process, its program and the machine, one a
// line as earlier copies of the program wrote them. Only the lock itself counts, so the note
// is neither read back nor synced.
void noteHolder(int fd) {
    const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                              QCoreApplication::applicationName().toUtf8() + '\n' +
                              QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(fd, 0) != 0) return;
    [[maybe_unused]] const ssize_t written =
        ::write(fd, holder.constData(), static_cast<size_t>(holder.size()));
}

} // namespace

SingleInstance::SingleInstance(const QString& lockFolder, const QString& name)
    : m_folder(lockFolder), m_path(QDir(lockFolder).filePath(name + QStringLiteral(".lock"))) {}

SingleInstance::~SingleInstance() {
    if (!held()) return;
    // Removed while still locked: a copy that opened it meanwhile finds it no longer named.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

QString SingleInstance::defaultLockFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

SingleInstance::Result SingleInstance::acquire() {
    if (held()) return Result::Acquired;
    if (!QDir().mkpath(m_folder)) return Result::Unavailable;
    const QByteArray path = QFile::encodeName(m_path);
    // A second try only when a copy ended between the open and the lock; a few are plenty.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return Result::Unavailable;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? Result::HeldByAnother : Result::Unavailable;
        }
        if (!namesTheOpenFile(fd, path)) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        noteHolder(m_fd);
        return Result::Acquired;
    }
    return Result::Unavailable;
}

} // namespace tovrel
