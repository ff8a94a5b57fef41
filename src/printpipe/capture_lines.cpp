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

} // namespace tovrel::printpipe
