/*
 * Finds or creates cells in a vector of rows, each with a vector of cells, both sorted. at widens
 * the extent, gets the row from rowAt and then looks for the column; both look at the last element
 * first, so filling in order needs no search. The returned references point into the vectors, and
 * a later call that adds a row or cell can make them invalid.
 */
#include "platform/xlsx/sheet_cells.h"

#include <algorithm>

namespace tovrel::xlsx {

CellRow& SheetCells::rowAt(int row) {
    if (m_rows.empty() || m_rows.back().number < row) {
        CellRow& added = m_rows.emplace_back();
        added.number = row;
        // Rows tend to be alike: size the new one like the one before.
        if (m_rows.size() > 1) added.cells.reserve(m_rows[m_rows.size() - 2].cells.size());
        return added;
    }
    if (m_rows.back().number == row) return m_rows.back();
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row,
                                     [](const CellRow& r, int number) { return r.number < number; });
    if (at != m_rows.end() && at->number == row) return *at;
    CellRow inserted;
    inserted.number = row;
    return *m_rows.insert(at, std::move(inserted));
}

CellValue& SheetCells::at(int row, int column) {
    m_extent.add(row, column);
    std::vector<CellValue>& cells = rowAt(row).cells;
    // The sheet's 16384 columns fit into 16 bits.
    const auto key = static_cast<std::uint16_t>(column);
    if (cells.empty() || cells.back().column < key) {
        CellValue& added = cells.emplace_back();
        added.column = key;
        return added;
    }
    if (cells.back().column == key) return cells.back();
    // Finds the first column not below the key, which is either the cell itself or the place to
    // insert it: with columns 1, 3 and 7, asking for 5 inserts before 7.
    const auto at = std::lower_bound(cells.begin(), cells.end(), key,
                                     [](const CellValue& c, std::uint16_t k) { return c.column < k; });
    if (at != cells.end() && at->column == key) return *at;
    CellValue inserted;
    inserted.column = key;
    return *cells.insert(at, inserted);
}

} // namespace tovrel::xlsx
