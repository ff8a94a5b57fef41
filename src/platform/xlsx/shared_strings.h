#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tovrel::xlsx {

// The workbook's shared-string table: the template's own entries stay as they are, texts the
// cells set are appended once each and referred to by index.
class SharedStrings {
public:
    // templateXml: the template's sharedStrings part, or empty when it has none.
    explicit SharedStrings(std::string templateXml);

    // The index of the UTF-8 text, adding it when it is new.
    std::uint32_t add(std::string_view utf8);
    bool hasNewEntries() const { return !m_added.empty(); }
    bool existedInTemplate() const { return !m_templateXml.empty(); }

    // The package part with the template's entries followed by the added ones.
    std::string toXml() const;

private:
    std::string m_templateXml;
    std::uint32_t m_templateCount = 0;
    std::deque<std::string> m_added; // a deque keeps the keys' storage in place as it grows
    std::unordered_map<std::string_view, std::uint32_t> m_index;
};

} // namespace tovrel::xlsx
