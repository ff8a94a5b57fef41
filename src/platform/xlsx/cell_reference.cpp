/*
 * Converts between row and column numbers and A1-style references. Column letters are a base-26
 * number whose digits run from 1 to 26 with no zero, so writing subtracts 1 before each division
 * and reading adds 1 to each letter. Both parsers share takeLetters, which removes the column part
 * from the view and leaves parseCellReference just the row.
 */
#include "platform/xlsx/cell_reference.h"

#include <charconv>

namespace tovrel::xlsx {

void appendColumnName(std::string& out, int column) {
    char letters[4];
    int count = 0;
    while (column > 0 && count < 4) {
        // Letters come out last first and are reversed below. For 28: 27 % 26 = 1 gives B, 27 / 26
        // = 1 goes on and gives A, so the result is "AB".
        const int digit = (column - 1) % 26;
        letters[count++] = static_cast<char>('A' + digit);
        column = (column - 1) / 26;
    }
    while (count > 0)
        out.push_back(letters[--count]);
}

void appendCellReference(std::string& out, int row, int column) {
    appendColumnName(out, column);
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, row).ptr;
    out.append(digits, end);
}

std::string cellReference(int row, int column) {
    std::string out;
    appendCellReference(out, row, column);
    return out;
}

namespace {

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Reads the letters at the front of text; the rest is left in text.
std::optional<int> takeLetters(std::string_view& text) {
    if (!text.empty() && text.front() == '$') text.remove_prefix(1);
    int column = 0;
    std::size_t used = 0;
    while (used < text.size() && isLetter(text[used])) {
        // Clearing bit 0x20 turns a lower-case ASCII letter into its capital; isLetter has ruled
        // out other characters.
        const char upper = static_cast<char>(text[used] & ~0x20);
        column = column * 26 + (upper - 'A' + 1);
        // Checked after each letter, so a long run of letters stops before column can overflow.
        // "XFD" gives 16384 and passes, "XFE" gives 16385 and does not.
        if (column > kMaxColumn) return std::nullopt;
        ++used;
    }
    if (used == 0) return std::nullopt;
    text.remove_prefix(used);
    return column;
}

} // namespace

std::optional<int> parseColumnLetters(std::string_view text) {
    return takeLetters(text);
}

std::optional<CellPosition> parseCellReference(std::string_view text) {
    const std::optional<int> column = takeLetters(text);
    if (!column) return std::nullopt;
    if (!text.empty() && text.front() == '$') text.remove_prefix(1);
    // Rules out row 0, leading zeros and a sign, which from_chars alone would accept: "A0", "A01"
    // and "A-1" are no references.
    if (text.empty() || text.front() < '1' || text.front() > '9') return std::nullopt;
    int row = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), row);
    if (error != std::errc() || end != text.data() + text.size() || row > kMaxRow) return std::nullopt;
    return CellPosition{row, *column};
}

} // namespace tovrel::xlsx
