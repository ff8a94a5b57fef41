// The capture file as the panel's printer wrote it: cut into lines byte by byte, and each
// line's fields read as a batch line.
#include "fuzz_support.h"
#include "printpipe/capture_lines.h"
#include "printpipe/panel_batch_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tovrel::printpipe::CaptureLines lines;
    for (std::size_t i = 0; i < size; ++i) {
        const auto step = lines.take(static_cast<char>(data[i]));
        if (step.line) (void)tovrel::printpipe::parsePanelBatchLine(*step.line);
    }
    return 0;
}
