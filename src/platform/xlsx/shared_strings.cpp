/*
 * Numbers the texts of a workbook's cells and writes the shared-string part. The constructor
 * counts the template's entries, and add gives new texts the indexes that follow, so the added
 * entries must be written after the template's and in the order they were added. toXml parses the
 * kept template XML again, marks the place for the new entries with a comment and puts their XML
 * there in the serialized text.
 */
#include "platform/xlsx/shared_strings.h"

#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xml_text.h"

#include <pugixml.hpp>

namespace tovrel::xlsx {

namespace {

constexpr const char* kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kAddedMarker = "tovrel-added";

} // namespace

SharedStrings::SharedStrings(std::string templateXml) : m_templateXml(std::move(templateXml)) {
    if (m_templateXml.empty()) return;
    pugi::xml_document document;
    if (!document.load_buffer(m_templateXml.data(), m_templateXml.size(),
                              pugi::parse_default | pugi::parse_ws_pcdata))
        throw XlsxError(QStringLiteral("공유 문자열 목록이 손상되었습니다 (sharedStrings.xml)"));
    for (pugi::xml_node entry : document.document_element().children()) {
        // Blanks between entries are kept as text nodes by parse_ws_pcdata and must not take up an
        // index.
        if (entry.type() == pugi::node_element) ++m_templateCount;
    }
}

// Only added texts are looked up, so one that equals a template entry gets a new index. With 10
// template entries the first new text gets 10, the second 11, and the first again 10.
std::uint32_t SharedStrings::add(std::string_view utf8) {
    if (const auto found = m_index.find(utf8); found != m_index.end()) return found->second;
    const std::uint32_t index = m_templateCount + static_cast<std::uint32_t>(m_added.size());
    const std::string& stored = m_added.emplace_back(utf8);
    // The key must view the stored copy, since the caller's buffer may be gone by the next lookup.
    m_index.emplace(stored, index);
    return index;
}

std::string SharedStrings::toXml() const {
    const std::size_t total = m_templateCount + m_added.size();
    pugi::xml_document document;
    pugi::xml_node table;
    if (existedInTemplate()) {
        // The constructor has parsed this same XML with the same flags, so the result is not
        // checked again. Keeping blank text nodes saves template entries that consist of blanks
        // only.
        document.load_buffer(m_templateXml.data(), m_templateXml.size(),
                             pugi::parse_default | pugi::parse_ws_pcdata);
        table = document.document_element();
    } else {
        table = document.append_child("sst");
        table.append_attribute("xmlns") = kMainNamespace;
    }
    // The reference count is optional and the template's cells are not all known here.
    table.remove_attribute("count");
    if (!table.attribute("uniqueCount")) table.append_attribute("uniqueCount");
    table.attribute("uniqueCount") = static_cast<unsigned long long>(total);
    table.append_child(pugi::node_comment).set_value(kAddedMarker);

    std::string xml = serializePart(document);
    const std::string marker = std::string("<!--") + kAddedMarker + "-->";
    // The marker was appended as the table's last child, so the search runs from the end.
    const std::size_t at = xml.rfind(marker);
    std::string entries;
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    for (const std::string& text : m_added) {
        // Readers drop blanks at the ends of a text unless told to keep them.
        const bool keepBlanks = !text.empty() && (isBlank(text.front()) || isBlank(text.back()));
        entries += keepBlanks ? "<si><t xml:space=\"preserve\">" : "<si><t>";
        appendEscapedText(entries, text);
        entries += "</t></si>";
    }
    xml.replace(at, marker.size(), entries);
    return xml;
}

} // namespace tovrel::xlsx
