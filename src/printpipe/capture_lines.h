#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace tovrel::printpipe {

// Cuts the panel's printer output into lines: every line ends with "/", which is not part
// of it; the line is handed on with a line feed appended. A line holds at most 255 bytes;
// a byte arriving when it is full is dropped. Bytes after the last "/" form no line yet.
// A NUL byte becomes a blank.
class CaptureLines {
public:
    static constexpr qsizetype kMaxLine = 255;

    struct Step {
        std::optional<QByteArray> line; // a line just ended, line feed appended
        bool dropped = false;           // the byte did not fit into the line
    };
    Step take(char byte);
    // Whether part of a line has arrived and waits for its "/".
    bool holdsPart() const { return !m_line.isEmpty(); }

private:
    QByteArray m_line;
};

// Whether a received line is no panel text but noise on the serial line: it holds a control
// byte (other than tab, line feed, carriage return, form feed and escape) or bytes that are no code
// page 949 text (0x80, 0xFF, a lead byte without its trail byte).
bool looksLikeNoise(QByteArrayView line);

// The message for a dropped byte.
inline const QString kLineTooLongMessage = QStringLiteral("한줄 단위 확인 에라 ....");

} // namespace tovrel::printpipe
