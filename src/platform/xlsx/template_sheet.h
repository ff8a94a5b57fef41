#pragma once

#include <pugixml.hpp>

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace tovrel::xlsx {

// A rectangle of cells, rows and columns counted from 1; empty until something is added.
struct CellExtent {
    int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
    bool isEmpty() const { return firstRow == 0; }
    void add(int row, int column);
    void add(const CellExtent& other);
};

struct TemplateCell {
    int column = 0;
    pugi::xml_node node;
    std::uint32_t style = 0; // its s= attribute, 0 when it has none
};

struct TemplateRow {
    int number = 0;
    pugi::xml_node node;
    std::vector<TemplateCell> cells; // ascending columns
    bool styled = false;             // the row carries a style for its cells (customFormat)
    std::uint32_t style = 0;
};

// A worksheet part of the template, indexed for writing: its rows and cells by number, the
// styles that new cells inherit, and the rest of the package part to copy around the rows.
class TemplateSheet {
public:
    // Throws XlsxError naming the package part when it is not a readable worksheet.
    TemplateSheet(const QString& partName, const QByteArray& xml);

    const QString& partName() const { return m_partName; }
    const std::vector<TemplateRow>& rows() const { return m_rows; }
    bool hasFormulas() const { return m_hasFormulas; }
    const CellExtent& extent() const { return m_extent; }

    // The style a cell that the template does not have takes: its row's, else its column's.
    std::uint32_t styleForNewCell(const TemplateRow* row, int column) const;

    // The package part's XML before and after the rows, its <dimension> widened to cover cells.
    struct Surround {
        std::string before;
        std::string after;
    };
    Surround surround(const CellExtent& cells);

private:
    QString m_partName;
    pugi::xml_document m_document;     // the package part, its sheetData emptied
    pugi::xml_document m_rowsDocument; // the template's rows, kept apart
    std::vector<TemplateRow> m_rows;
    std::vector<std::uint32_t> m_columnStyles; // by column - 1; 0 for none
    CellExtent m_extent;
    bool m_hasFormulas = false;
};

} // namespace tovrel::xlsx
