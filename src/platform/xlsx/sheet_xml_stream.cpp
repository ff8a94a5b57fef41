/*
 * Writes a worksheet's XML in pieces, merging the template's rows and cells with the ones set
 * since. The caller calls next until it returns false; it appends to out and goes through the
 * stages Before, Rows, After and Done. In the Rows stage two indexes walk the two sorted row lists
 * side by side, and writeRow does the same with the cells of one row. The surrounding XML is
 * worked out from the cells' extent in the constructor, so the cells should be set before the
 * stream is made.
 */
#include "platform/xlsx/sheet_xml_stream.h"

#include "platform/xlsx/xml_text.h"

#include <charconv>
#include <cstring>

namespace tovrel::xlsx {

namespace {

// A soft bound, tested between rows only: the row that reaches it is still written whole, so a
// piece can be longer.
constexpr std::size_t kPieceSize = 64 * 1024;
// The longest XML of one set cell:
// <c r="XFD1048576" s="4294967295" t="s"><v>-2.2250738585072014e-308</v></c>
constexpr std::size_t kMaxCellXml = 96;

// Copies the literal without its closing zero byte, which N counts.
template <std::size_t N> char* put(char* at, const char (&text)[N]) {
    std::memcpy(at, text, N - 1);
    return at + N - 1;
}

// Ten characters hold the largest 32-bit value, 4294967295.
char* putUnsigned(char* at, std::uint32_t value) {
    return std::to_chars(at, at + 10, value).ptr;
}

// Writes the last letter first into the buffer, then copies it backwards. Three letters reach past
// XFD, the last column.
char* putColumnName(char* at, int column) {
    char letters[3];
    int count = 0;
    while (column > 0 && count < 3) {
        letters[count++] = static_cast<char>('A' + (column - 1) % 26);
        column = (column - 1) / 26;
    }
    while (count > 0)
        *at++ = letters[--count];
    return at;
}

// Writes one set cell at `at` (room for kMaxCellXml bytes) and returns its end. An empty
// cell is written only when it has a style to keep.
char* putCell(char* at, int row, const CellValue& cell, std::uint32_t style) {
    if (cell.kind == CellValue::Kind::Empty && style == 0) return at;
    at = put(at, "<c r=\"");
    at = putColumnName(at, cell.column);
    at = putUnsigned(at, static_cast<std::uint32_t>(row));
    *at++ = '"';
    if (style != 0) {
        at = put(at, " s=\"");
        at = putUnsigned(at, style);
        *at++ = '"';
    }
    switch (cell.kind) {
    case CellValue::Kind::Empty:
        return put(at, "/>");
    case CellValue::Kind::Number:
        // The number must be finite: to_chars would write "inf" or "nan", which a number cell
        // cannot hold. Such values have the kind NumberError instead.
        at = put(at, "><v>");
        // The shortest text that reads back as the same double.
        at = std::to_chars(at, at + 32, cell.number).ptr;
        break;
    case CellValue::Kind::Text:
        // The value written is the index into the shared strings, not the text.
        at = put(at, " t=\"s\"><v>");
        at = putUnsigned(at, cell.text);
        break;
    case CellValue::Kind::Boolean:
        at = put(at, " t=\"b\"><v>");
        *at++ = cell.number != 0 ? '1' : '0';
        break;
    case CellValue::Kind::NumberError:
        at = put(at, " t=\"e\"><v>#NUM!");
        break;
    }
    return put(at, "</v></c>");
}

// Appends one cell to out through putCell.
void appendCell(std::string& out, int row, const CellValue& cell, std::uint32_t style) {
    // Makes room for the longest cell, writes in place and trims to the real end. The pointer is
    // taken after the resize, which may move the buffer; a cell that writes nothing leaves out as
    // it was.
    const std::size_t start = out.size();
    out.resize(start + kMaxCellXml);
    char* end = putCell(out.data() + start, row, cell, style);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void appendUnsigned(std::string& out, std::uint32_t value) {
    char digits[12];
    out.append(digits, putUnsigned(digits, value));
}

} // namespace

SheetXmlStream::SheetXmlStream(Worksheet& sheet)
    : m_template(sheet.templateSheet()), m_cells(sheet.cells()),
      m_surround(sheet.templateSheet().surround(sheet.cells().extent())) {}

bool SheetXmlStream::next(std::string& out) {
    switch (m_stage) {
    case Stage::Before:
        out += m_surround.before;
        m_stage = Stage::Rows;
        return true;
    case Stage::Rows: {
        const std::vector<TemplateRow>& templateRows = m_template.rows();
        const std::vector<CellRow>& cellRows = m_cells.rows();
        const std::size_t start = out.size();
        // A call that finds both lists used up appends nothing, moves on to After and still
        // returns true, so an empty piece does not mean the end.
        while (out.size() - start < kPieceSize) {
            const TemplateRow* templateRow =
                m_nextTemplateRow < templateRows.size() ? &templateRows[m_nextTemplateRow] : nullptr;
            const CellRow* cellRow = m_nextCellRow < cellRows.size() ? &cellRows[m_nextCellRow] : nullptr;
            if (!templateRow && !cellRow) {
                m_stage = Stage::After;
                break;
            }
            // The row with the higher number sits out this turn and its index stays put. Template
            // rows 1 and 3 with set rows 2 and 3 give 1 from the template, 2 from the cells and 3
            // from both.
            if (templateRow && cellRow && templateRow->number != cellRow->number) {
                if (templateRow->number < cellRow->number)
                    cellRow = nullptr;
                else
                    templateRow = nullptr;
            }
            writeRow(out, templateRow, cellRow);
            if (templateRow) ++m_nextTemplateRow;
            if (cellRow) ++m_nextCellRow;
        }
        return true;
    }
    case Stage::After:
        out += m_surround.after;
        m_stage = Stage::Done;
        return true;
    case Stage::Done:
        break;
    }
    return false;
}

void SheetXmlStream::writeRowStart(std::string& out, int number, const TemplateRow* templateRow) {
    out += "<row r=\"";
    appendUnsigned(out, static_cast<std::uint32_t>(number));
    out.push_back('"');
    if (templateRow) {
        for (pugi::xml_attribute attribute : templateRow->node.attributes()) {
            // The row number has been written already, and a repeated attribute would make the XML
            // invalid. The other attributes, such as a height, carry over; their values are
            // escaped again because pugixml hands them out decoded.
            if (std::strcmp(attribute.name(), "r") == 0) continue;
            out.push_back(' ');
            out += attribute.name();
            out += "=\"";
            appendEscapedAttribute(out, attribute.value());
            out.push_back('"');
        }
    }
    out.push_back('>');
}

void SheetXmlStream::writeRow(std::string& out, const TemplateRow* templateRow, const CellRow* cellRow) {
    const int number = templateRow ? templateRow->number : cellRow->number;
    writeRowStart(out, number, templateRow);
    if (!templateRow) {
        // The bulk of a large sheet: written straight into room made for the whole row.
        const std::size_t start = out.size();
        // Room for the worst case is made once, so at stays valid through the loop; the extra 8
        // bytes cover the closing tag. A row of 32 cells gets 32 * 96 + 8 = 3080 bytes and is
        // trimmed afterwards.
        out.resize(start + cellRow->cells.size() * kMaxCellXml + 8);
        char* at = out.data() + start;
        for (const CellValue& cell : cellRow->cells)
            at = putCell(at, number, cell, m_template.styleForNewCell(nullptr, cell.column));
        at = put(at, "</row>");
        out.resize(static_cast<std::size_t>(at - out.data()));
        return;
    }
    // Template nodes are printed into the same out that appendCell extends, so the order of the
    // calls is the order in the XML. From here on templateRow is set, while cellRow may be null.
    StringXmlWriter writer(out);
    std::size_t t = 0, c = 0;
    const std::size_t templateCount = templateRow ? templateRow->cells.size() : 0;
    const std::size_t cellCount = cellRow ? cellRow->cells.size() : 0;
    while (t < templateCount || c < cellCount) {
        const TemplateCell* kept = t < templateCount ? &templateRow->cells[t] : nullptr;
        const CellValue* set = c < cellCount ? &cellRow->cells[c] : nullptr;
        // The same merge as for rows, by column. With template cells in A and C and set cells in B
        // and C, A is printed unchanged, B gets the style for a new cell, and C takes the set
        // value with the template's style.
        if (kept && set && kept->column != set->column) {
            if (kept->column < set->column)
                set = nullptr;
            else
                kept = nullptr;
        }
        // A set cell replaces the template's node whole, with its value and formula; just the
        // style lives on. One of kind Empty therefore clears the template's cell.
        if (set)
            appendCell(out, number, *set,
                       kept ? kept->style : m_template.styleForNewCell(templateRow, set->column));
        else
            kept->node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
        if (kept) ++t;
        if (set) ++c;
    }
    // Whatever else a row holds (extensions) stays after its cells.
    for (pugi::xml_node child : templateRow->node.children()) {
        // The row's c elements were merged above and would appear twice if printed here.
        if (child.type() == pugi::node_element && std::strcmp(child.name(), "c") != 0)
            child.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    }
    out += "</row>";
}

} // namespace tovrel::xlsx
