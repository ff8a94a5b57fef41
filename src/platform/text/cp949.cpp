#include "platform/text/cp949.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <stdexcept>

namespace tovrel {
namespace {

// glibc's "CP949" is the Windows code page; Qt's own "CP949" codec is a different table.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of input; an unconvertible unit of `skip` bytes is replaced by `replacement`.
    QByteArray convert(const QByteArray& input, qsizetype skip, const QByteArray& replacement) {
        QByteArray out;
        out.reserve(input.size() * 2 + 8);
        char* in = const_cast<char*>(input.constData());
        size_t inLeft = static_cast<size_t>(input.size());
        char buffer[1024];
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t rc = iconv(m_cd, &in, &inLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<qsizetype>(dst - buffer));
            if (rc != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (cut-off sequence at the end): replace one unit and go on.
            const size_t step = std::min(inLeft, static_cast<size_t>(skip));
            in += step;
            inLeft -= step;
            out.append(replacement);
        }
        return out;
    }

private:
    iconv_t m_cd;
};

} // namespace

QByteArray toCp949(const QString& text) {
    static thread_local Converter converter("CP949", "UTF-16LE");
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return converter.convert(utf16, 2, "?");
}

void appendCp949(QByteArray& out, QStringView text) {
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        const qsizetype at = out.size();
        out.resize(at + text.size());
        std::transform(text.begin(), text.end(), out.begin() + at,
                       [](QChar c) { return static_cast<char>(c.unicode()); });
        return;
    }
    out += toCp949(text.toString());
}

namespace {

constexpr char16_t kInvalid = u'\uFFFD';

// The character of every lead and trail byte pair of the code page, 0 where there is none.
// glibc's converter skips an invalid pair without saying how far, so pairs are converted
// one by one here, once, and text is decoded from the table. The 24,000 conversions go
// straight between two small buffers: the table is made at the first text outside ASCII.
struct PairTable {
    std::array<std::array<char16_t, 256>, 256> character{};

    PairTable() {
        const iconv_t cd = iconv_open("UTF-16LE", "CP949");
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert CP949 to UTF-16LE");
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x41; trail <= 0xFE; ++trail) {
                char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                unsigned char utf16[8];
                char* in = bytes;
                char* out = reinterpret_cast<char*>(utf16);
                size_t inLeft = sizeof bytes, outLeft = sizeof utf16;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) && inLeft == 0 &&
                    outLeft == sizeof utf16 - 2)
                    character[static_cast<size_t>(lead)][static_cast<size_t>(trail)] =
                        static_cast<char16_t>(utf16[0] | utf16[1] << 8);
            }
        iconv_close(cd);
    }
};

const PairTable& pairs() {
    static const auto table = std::make_unique<PairTable>();
    return *table;
}

} // namespace

QString fromCp949(const char* bytes, qsizetype length) {
    // Most fields of the plant's files are ASCII: they need no table.
    if (std::all_of(bytes, bytes + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes, length);
    const PairTable& table = pairs();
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
        const auto trail = i + 1 < length ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const char16_t character = table.character[lead][trail];
        out[written++] = character ? character : kInvalid;
        i += character || trail >= 0x80 ? 2 : 1;
    }
    text.truncate(written);
    return text;
}

} // namespace tovrel
