/*
 * Turns relative names into local paths under one root folder, whatever their letter case. path()
 * resolves a name against the root alone and does not ask whether the file exists, while find()
 * tries the root and then the search folders in order until a regular file turns up.
 */
#include "platform/paths/work_folder.h"

#include "platform/paths/case_insensitive.h"

#include <QDir>
#include <QFileInfo>

namespace tovrel {

WorkFolder::WorkFolder(const QString& root) : m_root(QDir::cleanPath(QDir(root).absolutePath())) {}

const QStringList& WorkFolder::searchFolders() {
    static const QStringList folders = {QStringLiteral("prg"), QStringLiteral("form"),
                                        QStringLiteral("pdata"), QStringLiteral("data"),
                                        QStringLiteral("codeupdate")};
    return folders;
}

QString WorkFolder::path(QStringView relativeName) const {
    return resolveCaseInsensitive(m_root, relativeName).path;
}

QString WorkFolder::find(QStringView relativeName) const {
    if (relativeName.isEmpty()) return {};
    // An absolute name skips both the case-insensitive lookup and the search folders.
    if (QDir::isAbsolutePath(relativeName.toString()))
        return QFileInfo(relativeName.toString()).isFile() ? relativeName.toString() : QString();

    const auto fileIn = [&](const QString& folder) {
        const LocalPath found = resolveCaseInsensitive(folder, relativeName);
        return found.exists && QFileInfo(found.path).isFile() ? found.path : QString();
    };
    if (const QString here = fileIn(m_root); !here.isEmpty()) return here;
    for (const QString& folder : searchFolders()) {
        // The search folder's own name is resolved without regard to case too; a missing one is
        // passed over.
        const LocalPath searched = resolveCaseInsensitive(m_root, folder);
        if (!searched.exists) continue;
        if (const QString there = fileIn(searched.path); !there.isEmpty()) return there;
    }
    return {};
}

} // namespace tovrel
