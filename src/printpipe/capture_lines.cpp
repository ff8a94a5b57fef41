#include "printpipe/capture_lines.h"

namespace tovrel::printpipe {

CaptureLines::Step CaptureLines::take(char byte) {
    if (byte == '/') {
        QByteArray line = m_line + '\n';
        m_line.clear();
        return {std::move(line), false};
    }
    if (m_line.size() >= kMaxLine) return {std::nullopt, true};
    m_line += byte;
    return {};
}

} // namespace tovrel::printpipe
