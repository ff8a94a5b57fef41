/*
 * Picks a button icon by trying three sources in turn and returning the first one that is usable.
 */
#include "platform/ui/plant_icon.h"

#include <QApplication>
#include <QDir>

namespace tovrel {

QIcon plantIcon(const QString& iconFolder, const QString& fileName, const QString& themeName,
                QStyle::StandardPixmap fallback) {
    const QDir folder(iconFolder);
    if (folder.exists()) {
        for (const QString& entry : folder.entryList(QDir::Files)) {
            if (entry.compare(fileName, Qt::CaseInsensitive) != 0) continue;
            const QIcon icon(folder.filePath(entry));
            // An icon made from a file name is not null even when the file holds no readable
            // picture, so its sizes are tested instead.
            if (!icon.availableSizes().isEmpty()) return icon;
        }
    }
    const QIcon themed = QIcon::fromTheme(themeName);
    if (!themed.isNull()) return themed;
    return QApplication::style()->standardIcon(fallback);
}

} // namespace tovrel
