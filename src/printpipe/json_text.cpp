#include "printpipe/json_text.h"

#include <QLocale>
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
    for (const char byte : text.toUtf8())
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
    out += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace tovrel::printpipe
