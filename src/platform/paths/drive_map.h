#pragma once

#include "platform/paths/work_folder.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringView>

class QSettings;

namespace tovrel {

// Windows paths of the plant ("c:\excel", "c:\통합관리\KS.$$$", "D:\util_pro\zkchul\bp1\")
// turned into local paths. Each drive letter stands for a local folder; the rest of the
// path is looked up case-insensitively where it exists (see docs/paths.md).
class DriveMap {
public:
    // Lower-case drive letter → its folder; a relative folder lies under the working folder.
    using Drives = QHash<QChar, QString>;

    explicit DriveMap(WorkFolder work, Drives drives = {});

    // The [drives] group of the settings: one key per letter ("c", "d", "g" ...).
    static Drives readDrives(QSettings& settings);

    const WorkFolder& workFolder() const { return m_work; }

    // The folder standing for a drive: from the settings, else drives/<letter> under the
    // working folder.
    QString driveFolder(QChar letter) const;

    // The local path for a Windows path:
    //   "c:\x\y" or "c:x\y"  → under the folder of drive c
    //   "\x\y"               → under the folder of drive c (the station's system drive)
    //   "x\y"                → under the working folder
    //   "/x/y"               → a local absolute path, unchanged
    // A trailing "\" is kept as "/", so a folder path can take a file name after it.
    QString local(QStringView windowsPath) const;

private:
    WorkFolder m_work;
    Drives m_drives;
};

} // namespace tovrel
