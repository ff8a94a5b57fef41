#include "platform/text/control_marks.h"

#include "platform/text/cp949.h"

namespace tovrel {
namespace {

bool isMarkedByte(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    return b < 0x20 && b != '\n' && b != '\t';
}

} // namespace

QString textWithControlMarks(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && !isMarkedByte(bytes[i])) continue;
        text += fromCp949(bytes.constData() + start, i - start);
        if (i < bytes.size()) text += QChar(0x2400 + static_cast<unsigned char>(bytes[i]));
        start = i + 1;
    }
    return text;
}

QByteArray bytesFromControlMarks(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isControlMark(text[i])) continue;
        bytes += toCp949(text.mid(start, i - start));
        if (i < text.size()) bytes += static_cast<char>(text[i].unicode() - 0x2400);
        start = i + 1;
    }
    return bytes;
}

} // namespace tovrel
