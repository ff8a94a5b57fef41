#include "listings/load_starts.h"

#include "printpipe/day_capture.h"
#include "printpipe/panel_batch_line.h"
#include "shell/time_band.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace tovrel::listings {

BatchKey batchKey(const QString& time, const QString& bno) {
    return {hhmmValue(time), QString(bno).remove(u' ')};
}

LoadStarts loadStartsOfCapture(const QByteArray& capture) {
    LoadStarts starts;
    bool afterLoadTotal = false;
    for (const QByteArray& line : capture.split('\n')) {
        if (line.contains("S.TOTAL")) {
            afterLoadTotal = true;
            continue;
        }
        if (line.contains("D.TOTAL") || line.contains("TIME") || line.contains("Print date")) continue;
        const auto batch = printpipe::parsePanelBatchLine(line);
        if (!batch) continue;
        if (afterLoadTotal) starts.insert(batchKey(batch->timeText, batch->bno));
        afterLoadTotal = false;
    }
    return starts;
}

LoadStarts loadStartsOfDay(const QString& folder, const QDate& day) {
    if (folder.isEmpty()) return {};
    QFile file(QDir(folder).filePath(printpipe::dayCaptureFileName(day)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return loadStartsOfCapture(file.readAll());
}

} // namespace tovrel::listings
