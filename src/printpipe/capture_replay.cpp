/*
 * Feeds a capture file one byte at a time to a CaptureLines, which hands back each line once it is
 * complete, and passes those lines and the file's size text to the caller's callbacks.
 */
#include "printpipe/capture_replay.h"

#include "platform/core/dialogs.h"
#include "printpipe/capped_message.h"
#include "printpipe/capture_lines.h"

#include <QFile>

namespace tovrel::printpipe {

QString byteCountText(qint64 size) {
    return QStringLiteral(" 총  :") + QString::number(size).rightJustified(10) + QStringLiteral("바이트");
}

bool rep_prt(const QString& path, const std::function<void(const QByteArray&)>& supprt, Dialogs& dialogs,
             const ReplayScreen& screen) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs.message(kCaptureOpenError);
        return false;
    }
    if (screen.showByteCount) screen.showByteCount(byteCountText(file.size()));
    CaptureLines lines;
    const SystemClock clock;
    // Made once before the loop, so its state spans the whole replay. It may return no text, in
    // which case a dropped byte shows no message.
    CappedMessage tooLong(kLineTooLongMessage, clock);
    char byte = 0;
    while (file.getChar(&byte)) {
        const CaptureLines::Step step = lines.take(byte);
        if (step.line) supprt(*step.line);
        if (step.dropped)
            if (const std::optional<QString> text = tooLong.occurred()) dialogs.message(*text);
        // Asked after the byte is handled, so a line that this byte completed has already gone to
        // `supprt`. A replay ended this way still returns true.
        if (screen.escapePressed && screen.escapePressed()) break;
    }
    return true;
}

} // namespace tovrel::printpipe
