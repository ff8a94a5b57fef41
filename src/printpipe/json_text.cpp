#include "printpipe/json_text.h"

#include <charconv>
#include <cmath>

namespace tovrel::printpipe {
namespace {

// One byte of UTF-8 text (or ASCII), escaped where JSON wants it.
void appendEscaped(QByteArray& out, char byte) {
    const auto code = static_cast<unsigned char>(byte);
    if (code >= 0x20 && byte != '"' && byte != '\\') {
        out += byte;
        return;
    }
    switch (byte) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\b':
        out += "\\b";
        return;
    case '\f':
        out += "\\f";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default:
        break;
    }
    static const char kHex[] = "0123456789abcdef";
    out += "\\u00";
    out += kHex[code >> 4];
    out += kHex[code & 0xF];
}

} // namespace

void appendJsonString(QByteArray& out, QStringView text) {
    out += '"';
    // Column names, codes and marks are ASCII: taken character by character, with no UTF-8
    // copy made of them.
    qsizetype ascii = 0;
    while (ascii < text.size() && text[ascii].unicode() < 0x80)
        ++ascii;
    for (qsizetype i = 0; i < ascii; ++i)
        appendEscaped(out, static_cast<char>(text[i].unicode()));
    if (ascii < text.size())
        for (const char byte : text.sliced(ascii).toUtf8())
            appendEscaped(out, byte);
    out += '"';
}

void appendJsonLatin1(QByteArray& out, QByteArrayView bytes) {
    out += '"';
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80) {
            appendEscaped(out, byte);
        } else {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    out += '"';
}

void appendJsonNumber(QByteArray& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The shortest digits that read back as the same double, as JSON writes numbers.
    char digits[32];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr - digits);
}

} // namespace tovrel::printpipe
