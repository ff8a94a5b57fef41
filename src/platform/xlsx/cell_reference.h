#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovrel::xlsx {

// The sheet's bounds: rows 1 … 1048576, columns 1 … 16384 (A … XFD).
inline constexpr int kMaxRow = 1048576;
inline constexpr int kMaxColumn = 16384;

struct CellPosition {
    int row = 0;
    int column = 0;
    friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

// Appends the column's letters (1 → "A", 28 → "AB") to out.
void appendColumnName(std::string& out, int column);
// Appends an A1-style reference ("AB12").
void appendCellReference(std::string& out, int row, int column);
std::string cellReference(int row, int column);

// "AB12" → {12, 28}; "$AB$12" as well. Nothing for anything else.
std::optional<CellPosition> parseCellReference(std::string_view text);
// The column part alone: "AB12" → 28, "AB" → 28; nothing when there are no letters.
std::optional<int> parseColumnLetters(std::string_view text);

} // namespace tovrel::xlsx
