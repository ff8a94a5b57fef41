#include "printpipe/marker_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace tovrel::printpipe {
namespace {

// A folder's modification time moves in steps of the file clock: one it shows that close to
// the listing could still be shared by a change made just after it.
constexpr qint64 kSettledNs = 1'000'000'000;

qint64 modifiedNs(const struct stat& info) {
    return static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

} // namespace

MarkerFile::MarkerFile(QString folder, QString name) : m_folder(std::move(folder)), m_name(std::move(name)) {}

bool MarkerFile::exists() {
    if (QFileInfo::exists(m_folder + u'/' + m_name)) return true;
    struct stat info {};
    if (::stat(QFile::encodeName(m_folder).constData(), &info) != 0) return false;
    const qint64 modified = modifiedNs(info);
    if (modified == m_listedModified) return m_listed;

    const qint64 listedAt = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
    const QStringList entries =
        QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    m_listed = entries.contains(m_name, Qt::CaseInsensitive);
    m_listedModified = listedAt - modified >= kSettledNs ? modified : -1;
    return m_listed;
}

} // namespace tovrel::printpipe
