#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace tovrel {

// Printer text (code page 949 with escape codes, form feeds and line ends of every kind)
// as an editor shows it: one line per line end (LF, CR LF, or a carriage return alone),
// and every other control byte as its mark from the Unicode control pictures (ESC as
// U+241B, FF as U+240C), which code page 949 has no form of, so the way back is exact.
enum class LineEnd { None, Lf, Cr, CrLf };

struct EditorLine {
    QString text;
    LineEnd end = LineEnd::None;
    bool operator==(const EditorLine&) const = default;
};

std::vector<EditorLine> editorLines(const QByteArray& bytes);
QByteArray printerBytes(const std::vector<EditorLine>& lines);

// Whether a character is such a mark.
inline bool isControlMark(QChar c) {
    return c.unicode() >= 0x2400 && c.unicode() < 0x2420;
}

} // namespace tovrel
