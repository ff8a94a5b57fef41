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
            if (!icon.availableSizes().isEmpty()) return icon;
        }
    }
    const QIcon themed = QIcon::fromTheme(themeName);
    if (!themed.isNull()) return themed;
    // The style's pixmap at the small size a button shows, not its icon of every size: each
    // size of a standard icon is an image read at the screen's start.
    return QIcon(QApplication::style()->standardPixmap(fallback));
}

} // namespace tovrel
