#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace tovrel::xlsx {

// Appends UTF-8 text as the content of a spreadsheet <t> element. Besides the XML escapes,
// characters XML cannot carry (control characters, and CR, which parsers turn into LF) are
// written in the workbook form _xHHHH_, and a literal "_xHHHH_" in the text is protected so
// that readers do not decode it.
void appendEscapedText(std::string& out, std::string_view utf8);
// Appends an attribute value (quotes, ampersands and angle brackets escaped).
void appendEscapedAttribute(std::string& out, std::string_view utf8);

// pugixml output into a std::string.
class StringXmlWriter final : public pugi::xml_writer {
public:
    explicit StringXmlWriter(std::string& out) : m_out(out) {}
    void write(const void* data, std::size_t size) override {
        m_out.append(static_cast<const char*>(data), size);
    }

private:
    std::string& m_out;
};

// The package part as raw XML with the standard declaration, the way workbook parts are stored.
std::string serializePart(const pugi::xml_document& document);

} // namespace tovrel::xlsx
