#include "platform/localtable/append_file.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovrel::localtable {
namespace {

QString failed(const QString& path, const char* what, int error) {
    return QStringLiteral("%1: %2 (%3)")
        .arg(path, QString::fromUtf8(what), QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

AppendFile::~AppendFile() {
    close();
}

QString AppendFile::open(const QString& path) {
    close();
    m_path = path;
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0) return failed(path, "열 수 없습니다", errno);
    struct stat opened {};
    if (::fstat(m_fd, &opened) != 0) {
        const int error = errno;
        close();
        return failed(path, "크기를 확인할 수 없습니다", error);
    }
    m_size = opened.st_size;
    m_cutBack = true;
    return {};
}

void AppendFile::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

QString AppendFile::append(const QByteArray& bytes) {
    if (m_fd < 0) return failed(m_path, "열려 있지 않습니다", EBADF);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    int error = 0;
    while (left > 0) {
        const ssize_t done = ::write(m_fd, data, static_cast<std::size_t>(left));
        if (done < 0 && errno == EINTR) continue;
        // A write that takes nothing without saying why is a full disk.
        if (done <= 0) {
            error = done < 0 ? errno : ENOSPC;
            break;
        }
        data += done;
        left -= done;
    }
    const char* what = "쓸 수 없습니다";
    if (error == 0 && ::fdatasync(m_fd) != 0) {
        error = errno;
        what = "디스크에 기록할 수 없습니다";
    }
    if (error == 0) {
        m_size += bytes.size();
        return {};
    }
    // What went in of it goes again: the file ends where the last whole append ended.
    m_cutBack = ::ftruncate(m_fd, m_size) == 0;
    return failed(m_path, what, error);
}

} // namespace tovrel::localtable
