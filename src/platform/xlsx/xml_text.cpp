/*
 * Turns text into the bytes of workbook XML. The two escapers walk the UTF-8 byte by byte and
 * append to the caller's string, one for element content and one for attribute values; the
 * serializer puts a fixed declaration before what pugixml writes.
 */
#include "platform/xlsx/xml_text.h"

namespace tovrel::xlsx {

namespace {

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// "_x" + four hex digits + "_" at position i: readers would decode it as an escape.
bool looksLikeEscape(std::string_view text, std::size_t i) {
    // The size test comes first, so the reads up to i + 6 stay inside the text; the caller has
    // already matched the underscore at i.
    if (i + 7 > text.size() || text[i + 1] != 'x' || text[i + 6] != '_') return false;
    for (std::size_t k = i + 2; k < i + 6; ++k)
        if (!isHexDigit(text[k])) return false;
    return true;
}

void appendCodeEscape(std::string& out, unsigned code) {
    static const char hex[] = "0123456789ABCDEF";
    out += "_x00";
    out.push_back(hex[(code >> 4) & 0xF]);
    out.push_back(hex[code & 0xF]);
    out.push_back('_');
}

} // namespace

void appendEscapedText(std::string& out, std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '_':
            // Only the underscore is replaced: "_x0041_" goes out as "_x005F_x0041_", which a
            // reader decodes back to "_x0041_".
            if (looksLikeEscape(utf8, i))
                out += "_x005F_";
            else
                out.push_back(c);
            break;
        default:
            // The unsigned byte matters: where char is signed, UTF-8 bytes from 0x80 up would be
            // negative and pass for control characters. CR, 13, becomes "_x000D_".
            if (byte < 0x20 && c != '\t' && c != '\n')
                appendCodeEscape(out, byte);
            else
                out.push_back(c);
        }
    }
}

void appendEscapedAttribute(std::string& out, std::string_view utf8) {
    for (const char c : utf8) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out.push_back(c);
        }
    }
}

std::string serializePart(const pugi::xml_document& document) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    StringXmlWriter writer(out);
    // The flag stops pugixml from adding a second declaration after the one already in out.
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out;
}

} // namespace tovrel::xlsx
