/*
 * Converts printer bytes to editor lines and back. editorLines() cuts the bytes at line ends and
 * turns the remaining control bytes into marks, and printerBytes() reverses both steps. Each line
 * carries the kind of end it had, so mixed line ends survive the round trip.
 */
#include "platform/text/control_marks.h"

#include "platform/text/cp949.h"

namespace tovrel {
namespace {

bool isMarkedByte(char byte) {
    // The cast matters where char is signed: bytes of Korean characters would be negative and pass
    // as control bytes. Tab stays a plain character.
    const auto b = static_cast<unsigned char>(byte);
    return b < 0x20 && b != '\t';
}

QString withMarks(const QByteArray& bytes, qsizetype from, qsizetype to) {
    QString text;
    qsizetype start = from;
    // Runs up to and including `to`, so that the last stretch is decoded too. Whole stretches are
    // decoded at once to keep two-byte characters together: A, ESC, B becomes "A", U+241B, "B".
    for (qsizetype i = from; i <= to; ++i) {
        if (i < to && !isMarkedByte(bytes[i])) continue;
        text += fromCp949(bytes.constData() + start, i - start);
        if (i < to) text += QChar(0x2400 + static_cast<unsigned char>(bytes[i]));
        start = i + 1;
    }
    return text;
}

QByteArray withoutMarks(const QString& text) {
    QByteArray bytes;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isControlMark(text[i])) continue;
        bytes += toCp949(text.mid(start, i - start));
        if (i < text.size()) bytes += static_cast<char>(text[i].unicode() - 0x2400);
        start = i + 1;
    }
    return bytes;
}

} // namespace

std::vector<EditorLine> editorLines(const QByteArray& bytes) {
    std::vector<EditorLine> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        LineEnd end = LineEnd::None;
        qsizetype next = i + 1;
        if (bytes[i] == '\n') {
            end = LineEnd::Lf;
        } else if (bytes[i] == '\r') {
            end = i + 1 < bytes.size() && bytes[i + 1] == '\n' ? LineEnd::CrLf : LineEnd::Cr;
            if (end == LineEnd::CrLf) next = i + 2;
        } else {
            continue;
        }
        lines.push_back({withMarks(bytes, start, i), end});
        start = next;
        // The loop adds one, so this lands on `next`. After CR LF it passes the LF, which would
        // otherwise end a second, empty line.
        i = next - 1;
    }
    // "a\n" gives one line, with no empty line after it. Empty input still gives one empty line,
    // so the result is never empty.
    if (start < bytes.size() || lines.empty())
        lines.push_back({withMarks(bytes, start, bytes.size()), LineEnd::None});
    return lines;
}

QByteArray printerBytes(const std::vector<EditorLine>& lines) {
    QByteArray bytes;
    for (const EditorLine& line : lines) {
        bytes += withoutMarks(line.text);
        switch (line.end) {
        case LineEnd::Lf:
            bytes += '\n';
            break;
        case LineEnd::Cr:
            bytes += '\r';
            break;
        case LineEnd::CrLf:
            bytes += "\r\n";
            break;
        // Nothing is written, so a line without an end runs into the line after it.
        case LineEnd::None:
            break;
        }
    }
    return bytes;
}

} // namespace tovrel
