#pragma once

#include "platform/xlsx/template_sheet.h"

#include <cstdint>
#include <vector>

namespace tovrel::xlsx {

// A value set into a cell. 16 bytes, so that a sheet of 100,000 rows × 32 columns stays small.
struct CellValue {
    enum class Kind : std::uint8_t { Empty, Number, Text, Boolean, NumberError };
    double number = 0;      // Number; Boolean as 0 or 1
    std::uint32_t text = 0; // Text: index into the shared strings
    std::uint16_t column = 0;
    Kind kind = Kind::Empty;
};

struct CellRow {
    int number = 0;
    std::vector<CellValue> cells; // ascending columns
};

// The cells set into a sheet, by row and column, kept in order. Filling row by row, left to
// right (the usual way) only ever appends; other orders insert.
class SheetCells {
public:
    // The cell at (row, column), created empty when it was not set before.
    CellValue& at(int row, int column);

    const std::vector<CellRow>& rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.empty(); }
    const CellExtent& extent() const { return m_extent; }

private:
    CellRow& rowAt(int row);

    std::vector<CellRow> m_rows; // ascending row numbers
    CellExtent m_extent;
};

} // namespace tovrel::xlsx
