#pragma once

#include "platform/xlsx/worksheet.h"

#include <string>

namespace tovrel::xlsx {

// Writes a worksheet part piece by piece: the template's XML around the rows, and the rows
// themselves with the template's rows and the set cells merged in row and column order.
// Only a piece is held at a time, however many rows the sheet has.
class SheetXmlStream {
public:
    explicit SheetXmlStream(Worksheet& sheet);

    // Appends the next piece (some tens of kilobytes) to out; false once all was given.
    bool next(std::string& out);

private:
    void writeRow(std::string& out, const TemplateRow* templateRow, const CellRow* cells);
    void writeRowStart(std::string& out, int number, const TemplateRow* templateRow);

    const TemplateSheet& m_template;
    const SheetCells& m_cells;
    TemplateSheet::Surround m_surround;
    enum class Stage { Before, Rows, After, Done } m_stage = Stage::Before;
    std::size_t m_nextTemplateRow = 0;
    std::size_t m_nextCellRow = 0;
};

} // namespace tovrel::xlsx
