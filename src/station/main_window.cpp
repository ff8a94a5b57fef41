#include "station/main_window.h"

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
    for (QTimer* timer : {&m_refitSoon, &m_refitLate}) {
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &MainWindow::refit);
    }
    // No menu bar nor status bar: QMainWindow makes them only when asked for, and making
    // them only to hide them cost the start-up a style pass and an icon.
}

QRect MainWindow::fittedGeometry(const QRect& available, const QMargins& frame) {
    if (!available.isValid()) return QRect(QPoint(0, 0), kSize);
    const QSize framed = kSize.grownBy(frame).boundedTo(available.size());
    // Centred where it fits; from the area's corner where it takes all of it.
    const QPoint offset((available.width() - framed.width()) / 2, (available.height() - framed.height()) / 2);
    return QRect(available.topLeft() + offset, framed).marginsRemoved(frame);
}

void MainWindow::fitInto(const QRect& available, const QMargins& frame) {
    const QRect geometry = fittedGeometry(available, frame);
    resize(geometry.size());
    move(geometry.topLeft() - QPoint(frame.left(), frame.top()));
}

void MainWindow::refit() {
    if (isMaximized() || isFullScreen() || !screen()) return;
    const QRect available = screen()->availableGeometry();
    const QRect outer = frameGeometry(), inner = geometry();
    // Without a frame the first fitting stands: it knew all there was to know.
    if (outer == inner || available.contains(outer)) return;
    fitInto(available, QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                outer.right() - inner.right(), outer.bottom() - inner.bottom()));
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    // The window manager frames the window a moment after it is mapped; a slow one later.
    m_refitSoon.start(200);
    m_refitLate.start(1000);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (m_onClose) m_onClose();
}

} // namespace tovrel
