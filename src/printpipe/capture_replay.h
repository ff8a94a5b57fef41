#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace tovrel {
class Dialogs;
}

namespace tovrel::printpipe {

// The panel's capture file in the working folder.
inline const QString kCaptureFile = QStringLiteral("REPORT0.txt");
inline const QString kCaptureOpenError = QStringLiteral("화일 열기 에라 ....");

// What the screen that runs a replay offers it: the byte-count field and the keyboard.
struct ReplayScreen {
    std::function<void(const QString&)> showByteCount;
    // Whether Esc was pressed since the last call (other keys are discarded by the caller).
    std::function<bool()> escapePressed;
};

// " 총  :" + the size in bytes right-aligned in 10 + "바이트".
QString byteCountText(qint64 size);

// `rep_prt`: replays the capture file at `path` byte by byte, every line to `supprt`. A file
// that cannot be opened shows "화일 열기 에라 ...."; a byte beyond 255 in one line shows
// "한줄 단위 확인 에라 ...." and is dropped. Esc ends the replay after the current byte.
// Returns whether the file could be opened.
bool rep_prt(const QString& path, const std::function<void(const QByteArray&)>& supprt, Dialogs& dialogs,
             const ReplayScreen& screen = {});

} // namespace tovrel::printpipe
