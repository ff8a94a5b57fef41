/*
 * Decodes cells by lookup: the first decodeCp949Cell call fills a table of byte pairs through
 * fromCp949, and later calls only read it.
 */
#include "platform/localtable/cp949_cells.h"

#include "platform/text/cp949.h"

#include <array>
#include <memory>

namespace tovrel::localtable {
namespace {

constexpr char16_t kInvalid = u'\uFFFD';

// The character of every lead and trail byte pair of the code page, 0 where there is none.
struct PairTable {
    std::array<std::array<char16_t, 256>, 256> character{};

    PairTable() {
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x41; trail <= 0xFE; ++trail) {
                const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const QString text = fromCp949(QByteArray(bytes, 2));
                if (text.size() == 1 && text[0] != kInvalid)
                    character[static_cast<size_t>(lead)][static_cast<size_t>(trail)] = text[0].unicode();
            }
    }
};

const PairTable& pairs() {
    static const auto table = std::make_unique<PairTable>();
    return *table;
}

} // namespace

QString decodeCp949Cell(const char* bytes, qsizetype length) {
    const PairTable& table = pairs();
    // A step writes one character and uses at least one byte, so `length` characters are always
    // room enough.
    QString text(length, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype written = 0;
    for (qsizetype i = 0; i < length;) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead <= 0x80 || lead == 0xFF) { // ASCII, or a byte that leads no pair
            out[written++] = lead < 0x80 ? lead : kInvalid;
            ++i;
            continue;
        }
        // A lead byte that ends the cell gets trail 0, which has no entry, so it becomes U+FFFD
        // and the index moves by 1, not past the end.
        const auto trail = i + 1 < length ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const char16_t character = table.character[lead][trail];
        out[written++] = character ? character : kInvalid;
        // 0x81 0x20 gives U+FFFD and then the blank; 0x81 0xFF gives a single U+FFFD.
        i += character || trail >= 0x80 ? 2 : 1;
    }
    text.truncate(written);
    return text;
}

} // namespace tovrel::localtable
