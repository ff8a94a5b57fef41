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

} // namespace

void replaceFileAtomically(const QString& path, const std::function<void(const QString& tempPath)>& write) {
    const QFileInfo target(path);
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open()) fail(path, QStringLiteral("쓸 수 없습니다(임시 파일)"));

    write(temp.fileName());

    const QByteArray from = QFile::encodeName(temp.fileName());
    const QByteArray to = QFile::encodeName(path);
    if (::fchmod(temp.handle(), permissionsFor(to)) != 0 || ::fsync(temp.handle()) != 0)
        fail(path, QStringLiteral("쓸 수 없습니다"));
    temp.close();
    if (std::rename(from.constData(), to.constData()) != 0) fail(path, QStringLiteral("바꿀 수 없습니다"));
    temp.setAutoRemove(false);
    syncFolder(target.absolutePath());
}

} // namespace tovrel::localtable
