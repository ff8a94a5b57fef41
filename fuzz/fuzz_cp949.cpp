// Code page 949 text from the panel and from table files: any bytes decode, and the text
// encodes again.
#include "fuzz_support.h"
#include "platform/text/cp949.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = tovrel::fuzz::bytesOf(data, size);
    const QString text = tovrel::fromCp949(bytes.constData(), bytes.size());
    (void)tovrel::fromCp949(tovrel::toCp949(text));
    return 0;
}
