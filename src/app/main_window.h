#pragma once

#include <QMainWindow>
#include <functional>

namespace tovrel {

// The application's main window: 1660 × 780 where the screen has room for it, caption
// "qonaSystemViewer", no menu bar and no status bar. The station's one screen sits inside
// it; closing the window from outside ends the run like the screen's own exit.
class MainWindow final : public QMainWindow {
public:
    static inline const QString kCaption = QStringLiteral("qonaSystemViewer");

    static constexpr QSize kSize{1660, 780};

    explicit MainWindow(std::function<void()> onClose);

    // The plant's size within a screen's available area: on a smaller screen (a 1366 × 768
    // laptop) the window takes that area instead of running off it.
    static QRect fittedGeometry(const QRect& available);
    void fitInto(const QRect& available);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> m_onClose;
};

} // namespace tovrel
