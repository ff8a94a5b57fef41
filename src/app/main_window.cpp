#include "app/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace tovrel {

MainWindow::MainWindow(std::function<void()> onClose) : m_onClose(std::move(onClose)) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(kCaption);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen)
        fitInto(screen->availableGeometry());
    else
        resize(kSize);
    // No menu bar nor status bar: QMainWindow makes them only when asked for, and making
    // them only to hide them cost the start-up a style pass and an icon.
}

QRect MainWindow::fittedGeometry(const QRect& available) {
    if (!available.isValid()) return QRect(QPoint(0, 0), kSize);
    // An area of 1920 × 1040 keeps 1660 × 780 at offset (130, 130); one of 1366 × 768 cuts the
    // size to the area, at offset (0, 0).
    const QSize size = kSize.boundedTo(available.size());
    // Centred where it fits; from the area's corner where it takes all of it.
    const QPoint offset((available.width() - size.width()) / 2, (available.height() - size.height()) / 2);
    return QRect(available.topLeft() + offset, size);
}

void MainWindow::fitInto(const QRect& available) {
    const QRect geometry = fittedGeometry(available);
    resize(geometry.size());
    move(geometry.topLeft());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // The callback may be empty, and calling an empty std::function would throw.
    if (m_onClose) m_onClose();
}

} // namespace tovrel
