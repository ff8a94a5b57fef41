#include "platform/localtable/table_file_name.h"

#include "platform/paths/case_insensitive.h"

#include <QDir>
#include <QFileInfo>

namespace tovrel::localtable {

QString tableFilePath(const QString& name) {
    QString path = QString(name).replace(u'\\', u'/');
    if (!QFileInfo(path).fileName().contains(u'.')) path += QStringLiteral(".dbf");
    path = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // A file that exists as spelt is spelt as on disk: no folder needs listing.
    if (QFileInfo::exists(path)) return path;

    // Resolve the letter case below the deepest folder that exists as spelt.
    QString base = QFileInfo(path).absolutePath();
    while (!QFileInfo::exists(base) && base != QDir::rootPath())
        base = QFileInfo(base).absolutePath();
    const QString rest = path.mid(base.size());
    return QDir::cleanPath(resolveCaseInsensitive(base, rest).path);
}

} // namespace tovrel::localtable
