#include "app/main_window.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QStatusBar>

namespace tovrel {

MainWindow::MainWindow(std::function<void()> onClose) : m_onClose(std::move(onClose)) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(kCaption);
    resize(1660, 780);
    menuBar()->hide();
    statusBar()->hide();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (m_onClose) m_onClose();
}

} // namespace tovrel
