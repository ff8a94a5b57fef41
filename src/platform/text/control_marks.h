#pragma once

#include <QByteArray>
#include <QString>

namespace tovrel {

// Printer text (code page 949 with escape codes, form feeds and carriage returns) as an
// editor shows it: lines split at line feeds, every other control byte as its mark from
// the Unicode control pictures (ESC as U+241B, CR as U+240D, FF as U+240C), which code
// page 949 has no form of, so the way back is exact.
QString textWithControlMarks(const QByteArray& bytes);
QByteArray bytesFromControlMarks(const QString& text);
// Whether a character is such a mark.
inline bool isControlMark(QChar c) {
    return c.unicode() >= 0x2400 && c.unicode() < 0x2420;
}

} // namespace tovrel
