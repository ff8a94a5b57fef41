#pragma once

#include <QMainWindow>
#include <QTimer>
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

    // Where the window's inside goes on a screen's available area so that the window and its
    // frame (`frame`: the window manager's borders and title bar) stay on it: the plant's
    // size centred where it fits, else the whole area less the frame (a 1366 × 768 laptop).
    static QRect fittedGeometry(const QRect& available, const QMargins& frame = {});
    void fitInto(const QRect& available, const QMargins& frame = {});
    // Fits the window again once the window manager has framed it, when its frame would
    // leave the screen it opened on (the frame is not known before).
    void refit();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::function<void()> m_onClose;
    bool m_shown = false;
    // Members, not timers on `this`: they stop when the window's own part is gone, before its
    // children (whose teardown may run the event loop) are deleted with the base class.
    QTimer m_refitSoon, m_refitLate;
};

} // namespace tovrel
