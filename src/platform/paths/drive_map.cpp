/*
 * Translates Windows-style paths into local ones. Drive letters lead to folders, configured or
 * default, below which letter case is resolved against the disk; paths without a drive or leading
 * separator go to the work folder.
 */
#include "platform/paths/drive_map.h"

#include "platform/paths/case_insensitive.h"

#include <QDir>
#include <QSettings>

namespace tovrel {
namespace {

bool isDriveLetter(QChar c) {
    return c.isLetter() && c.unicode() < 128;
}

} // namespace

DriveMap::DriveMap(WorkFolder work, Drives drives) : m_work(std::move(work)) {
    // Keys are stored in lower case to match the lookup in driveFolder(). An empty folder is
    // dropped, so that drive falls back to its default.
    for (auto it = drives.cbegin(); it != drives.cend(); ++it)
        if (isDriveLetter(it.key()) && !it.value().isEmpty()) m_drives.insert(it.key().toLower(), it.value());
}

DriveMap::Drives DriveMap::readDrives(QSettings& settings) {
    Drives drives;
    settings.beginGroup(QStringLiteral("drives"));
    for (const QString& key : settings.childKeys())
        if (key.size() == 1 && isDriveLetter(key[0]))
            drives.insert(key[0].toLower(), settings.value(key).toString());
    settings.endGroup();
    return drives;
}

QString DriveMap::driveFolder(QChar letter) const {
    const QChar drive = letter.toLower();
    // An unmapped D: becomes "drives/d" under the work root; an absolute configured folder is kept
    // as it is.
    const QString folder = m_drives.value(drive, QStringLiteral("drives/") + drive);
    return QDir::cleanPath(QDir(m_work.root()).absoluteFilePath(folder));
}

QString DriveMap::local(QStringView windowsPath) const {
    if (windowsPath.startsWith(u'/')) return windowsPath.toString();
    // "D:\Data\a.txt" passes "\Data\a.txt" on, and the leading separator is skipped there, so
    // "D:Data" also starts at the drive's folder.
    if (windowsPath.size() >= 2 && windowsPath[1] == u':' && isDriveLetter(windowsPath[0]))
        return resolveCaseInsensitive(driveFolder(windowsPath[0]), windowsPath.mid(2)).path;
    if (windowsPath.startsWith(u'\\')) return resolveCaseInsensitive(driveFolder(u'c'), windowsPath).path;
    return m_work.path(windowsPath);
}

} // namespace tovrel
