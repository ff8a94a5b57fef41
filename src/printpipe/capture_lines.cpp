#include "printpipe/capture_lines.h"

namespace tovrel::printpipe {

CaptureLines::Step CaptureLines::take(char byte) {
    if (byte == '/') {
        QByteArray line = m_line + '\n';
        m_line.clear();
        return {std::move(line), false};
    }
    if (m_line.size() >= kMaxLine) return {std::nullopt, true};
    // A NUL (line noise) would end a text field early on one database and be kept by
    // another: a blank in its place keeps every column where the panel printed it.
    m_line += byte == '\0' ? ' ' : byte;
    return {};
}

bool looksLikeNoise(QByteArrayView line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte < 0x20) {
            // Escape starts a printer's control sequence (wide letters), which a panel may send.
            if (byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' && byte != 0x1B) return true;
        } else if (byte == 0x7F || byte == 0x80 || byte == 0xFF) {
            return true;
        } else if (byte > 0x80) {
            // A two-byte character: its trail byte is a letter or 0x81–0xFE.
            if (i + 1 >= line.size()) return true;
            const auto trail = static_cast<unsigned char>(line[++i]);
            const bool letter = (trail >= 0x41 && trail <= 0x5A) || (trail >= 0x61 && trail <= 0x7A);
            if (!letter && !(trail >= 0x81 && trail <= 0xFE)) return true;
        }
    }
    return false;
}

} // namespace tovrel::printpipe
