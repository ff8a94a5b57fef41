#include "printpipe/marker_file.h"

#include <QDateTime>
#include <QFile>

#include <dirent.h>
#include <memory>
#include <strings.h>
#include <sys/stat.h>

namespace tovrel::printpipe {
namespace {

// A folder's modification time moves in steps of the file clock: one it shows that close to
// the listing could still be shared by a change made just after it.
constexpr qint64 kSettledNs = 1'000'000'000;

qint64 modifiedNs(const struct stat& info) {
    return static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

bool isAscii(QByteArrayView name) {
    for (const char c : name)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool isFile(const QByteArray& path) {
    struct stat info {};
    return ::stat(path.constData(), &info) == 0;
}

} // namespace

MarkerFile::MarkerFile(QString folder, QString name)
    : m_folder(QFile::encodeName(folder)), m_name(std::move(name)), m_encodedName(QFile::encodeName(m_name)),
      m_asciiName(isAscii(m_encodedName)) {
    // The spellings a marker is usually made with, each asked for by a stat of its own before
    // the folder is read.
    for (const QByteArray& spelling : {m_encodedName, m_encodedName.toLower(), m_encodedName.toUpper()})
        if (!m_spellings.contains(m_folder + '/' + spelling)) m_spellings.append(m_folder + '/' + spelling);
}

bool MarkerFile::exists() {
    for (const QByteArray& path : m_spellings)
        if (isFile(path)) return true;
    struct stat info {};
    if (::stat(m_folder.constData(), &info) != 0) return false;
    const qint64 modified = modifiedNs(info);
    if (modified == m_listedModified) return m_listed;

    const qint64 listedAt = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
    m_listed = listed();
    m_listedModified = listedAt - modified >= kSettledNs ? modified : -1;
    return m_listed;
}

// Whether the folder's entries hold the name in some other letter case.
bool MarkerFile::listed() const {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(m_folder.constData()), ::closedir);
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArrayView entryName(entry->d_name);
        // An ASCII name matches byte for byte but for case; a name with other letters is
        // compared as text, whose case folding may change its length.
        if (m_asciiName && isAscii(entryName)) {
            if (entryName.size() == m_encodedName.size() &&
                ::strcasecmp(entry->d_name, m_encodedName.constData()) == 0)
                return true;
        } else if (QFile::decodeName(entry->d_name).compare(m_name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace tovrel::printpipe
