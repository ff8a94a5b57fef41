#include "platform/text/cp949.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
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

QString fromCp949(const QByteArray& bytes) {
    static thread_local Converter converter("UTF-16LE", "CP949");
    const QByteArray utf16 = converter.convert(bytes, 1, QByteArray("\xFD\xFF", 2));
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

} // namespace tovrel
