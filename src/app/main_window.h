#pragma once

#include <QMainWindow>
#include <functional>

namespace tovrel {

// The application's main window: 1660 × 780, caption "qonaSystemViewer", no menu bar and
// no status bar. The station's one screen sits inside it; closing the window from outside
// ends the run like the screen's own exit.
class MainWindow final : public QMainWindow {
public:
    static inline const QString kCaption = QStringLiteral("qonaSystemViewer");

    explicit MainWindow(std::function<void()> onClose);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> m_onClose;
};

} // namespace tovrel
