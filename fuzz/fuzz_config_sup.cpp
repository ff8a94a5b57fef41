// config.sup as any editor or a damaged disk may leave it.
#include "fuzz_support.h"
#include "shell/config_sup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tovrel::ConfigSupFields fields = tovrel::configSupFields(tovrel::fuzz::bytesOf(data, size));
    (void)fields;
    return 0;
}
