#include "platform/localtable/atomic_file.h"

#include "platform/localtable/table_error.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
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

} // namespace

void replaceFileAtomically(const QString& path, const std::function<void(const QString& tempPath)>& write,
                           Durability durability) {
    const bool durable = durability == Durability::Durable;
    const QFileInfo target(path);
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open()) fail(path, QStringLiteral("쓸 수 없습니다(임시 파일)"));

    write(temp.fileName());

    const QByteArray from = QFile::encodeName(temp.fileName());
    const QByteArray to = QFile::encodeName(path);
    if (::fchmod(temp.handle(), permissionsFor(to)) != 0 || (durable && ::fsync(temp.handle()) != 0))
        fail(path, QStringLiteral("쓸 수 없습니다"));
    temp.close();
    if (!swapIn(from, to, durability)) fail(path, QStringLiteral("바꿀 수 없습니다"));
    temp.setAutoRemove(false);
    if (durable) syncFolder(target.absolutePath());
}

} // namespace tovrel::localtable
