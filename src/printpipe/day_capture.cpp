/*
 * Names the day capture files, lays out their DATE TOTAL lines and writes text into them. The path
 * is worked out from the day and the file opened anew on each write, so a DayCapture keeps nothing
 * but its folder. `append` only adds at the end, while `writeAt` replaces everything from an
 * offset on, such as one taken earlier from `sizeOf`.
 */
#include "printpipe/day_capture.h"

#include "platform/text/number_field.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace tovrel::printpipe {

QString dayCaptureFileName(const QDate& day) {
    // The last six digits drop the century: 2024-03-05 gives "20240305", then "da240305.dat".
    return QStringLiteral("da") + day.toString(u"yyyyMMdd").right(6) + QStringLiteral(".dat");
}

QByteArray dayTotalCaptureLines(const QDate& day, const DayTotals& t) {
    struct Slot {
        double value;
        int decimals;
        bool first; // on the first line
    };
    const Slot places[] = {{t.tm3, 2, true},  {t.hg1, 0, true},  {t.hg2, 0, false}, {t.hs1, 0, true},
                           {t.hs2, 0, false}, {t.hc1, 0, true},  {t.hc2, 0, false}, {t.hc3, 1, true},
                           {t.hw1, 1, true},  {t.hw2, 1, false}, {t.ha1, 2, true},  {t.ha2, 2, false}};
    QByteArray first =
        (" DATE TOTAL " + day.toString(u"yyyy.MM.dd").toLatin1()).leftJustified(kDayTotalFirstColumn - 1);
    QByteArray second(kDayTotalFirstColumn - 1, ' ');
    for (const Slot& slot : places) {
        const QByteArray field = numberField(slot.value, kDayTotalFieldWidth, slot.decimals).toLatin1();
        const QByteArray blank(kDayTotalFieldWidth, ' ');
        // Each slot adds its field to one line and a blank of the same width to the other, so a
        // value keeps its columns whichever line holds it.
        first += slot.first ? field : blank;
        second += slot.first ? blank : field;
    }
    return first + '\n' + second + '\n';
}

QString DayCapture::pathFor(const QDate& day) const {
    return QDir(m_folder).filePath(dayCaptureFileName(day));
}

qint64 DayCapture::sizeOf(const QDate& day) const {
    return QFileInfo(pathFor(day)).size();
}

QString DayCapture::writeAt(const QDate& day, qint64 offset, const QByteArray& text) const {
    QDir().mkpath(m_folder);
    QFile file(pathFor(day));
    // Unbuffered: a write the disk refused leaves nothing behind to be flushed at close.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) return file.errorString();
    // Resizing to an offset past the end would fill the gap with zero bytes: offset 500 in a file
    // of 300 bytes writes at 300.
    const qint64 at = std::min(offset, file.size());
    // Cutting the file first keeps the tail of a longer earlier text from standing after the new
    // one.
    if (!file.resize(at) || !file.seek(at)) return file.errorString();
    if (file.write(text) == text.size() && file.flush()) return {};
    // Taken before the resize, which may change the file's error.
    const QString error = file.errorString();
    file.resize(at);
    return error;
}

QString DayCapture::append(const QDate& day, const QByteArray& text) const {
    QDir().mkpath(m_folder);
    QFile file(pathFor(day));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return file.errorString();
    if (file.write(text) != text.size() || !file.flush()) return file.errorString();
    return {};
}

} // namespace tovrel::printpipe
