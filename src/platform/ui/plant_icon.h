#pragma once

#include <QIcon>
#include <QString>
#include <QStyle>

namespace tovrel {

// A button icon: the plant's own icon file (looked up case-insensitively in its icon
// folder), else the desktop theme's icon of that meaning, else the style's standard pixmap,
// so a button is never blank.
QIcon plantIcon(const QString& iconFolder, const QString& fileName, const QString& themeName,
                QStyle::StandardPixmap fallback);

} // namespace tovrel
