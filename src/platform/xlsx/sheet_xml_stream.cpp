#include "platform/xlsx/sheet_xml_stream.h"

#include "platform/xlsx/cell_reference.h"
#include "platform/xlsx/xml_text.h"

#include <charconv>
#include <cstring>

namespace tovrel::xlsx {

namespace {

constexpr std::size_t kPieceSize = 64 * 1024;

void appendNumber(std::string& out, double value) {
    char digits[32];
    // Shortest text that reads back as the same double.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void appendUnsigned(std::string& out, std::uint32_t value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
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
        while (out.size() - start < kPieceSize) {
            const TemplateRow* templateRow = m_nextTemplateRow < templateRows.size() ? &templateRows[m_nextTemplateRow] : nullptr;
            const CellRow* cellRow = m_nextCellRow < cellRows.size() ? &cellRows[m_nextCellRow] : nullptr;
            if (!templateRow && !cellRow) {
                m_stage = Stage::After;
                break;
            }
            if (templateRow && cellRow && templateRow->number != cellRow->number) {
                if (templateRow->number < cellRow->number) cellRow = nullptr;
                else templateRow = nullptr;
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
    StringXmlWriter writer(out);
    std::size_t t = 0, c = 0;
    const std::size_t templateCount = templateRow ? templateRow->cells.size() : 0;
    const std::size_t cellCount = cellRow ? cellRow->cells.size() : 0;
    while (t < templateCount || c < cellCount) {
        const TemplateCell* kept = t < templateCount ? &templateRow->cells[t] : nullptr;
        const CellValue* set = c < cellCount ? &cellRow->cells[c] : nullptr;
        if (kept && set && kept->column != set->column) {
            if (kept->column < set->column) set = nullptr;
            else kept = nullptr;
        }
        if (set) writeCell(out, number, *set, kept ? kept->style : m_template.styleForNewCell(templateRow, set->column));
        else kept->node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
        if (kept) ++t;
        if (set) ++c;
    }
    if (templateRow) {
        // Whatever else a row holds (extensions) stays after its cells.
        for (pugi::xml_node child : templateRow->node.children()) {
            if (child.type() == pugi::node_element && std::strcmp(child.name(), "c") != 0)
                child.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
        }
    }
    out += "</row>";
}

void SheetXmlStream::writeCell(std::string& out, int row, const CellValue& cell, std::uint32_t style) {
    if (cell.kind == CellValue::Kind::Empty && style == 0) return;
    out += "<c r=\"";
    appendCellReference(out, row, cell.column);
    out.push_back('"');
    if (style != 0) {
        out += " s=\"";
        appendUnsigned(out, style);
        out.push_back('"');
    }
    switch (cell.kind) {
    case CellValue::Kind::Empty:
        out += "/>";
        return;
    case CellValue::Kind::Number:
        out += "><v>";
        appendNumber(out, cell.number);
        break;
    case CellValue::Kind::Text:
        out += " t=\"s\"><v>";
        appendUnsigned(out, cell.text);
        break;
    case CellValue::Kind::Boolean:
        out += " t=\"b\"><v>";
        out.push_back(cell.number != 0 ? '1' : '0');
        break;
    case CellValue::Kind::NumberError:
        out += " t=\"e\"><v>#NUM!";
        break;
    }
    out += "</v></c>";
}

} // namespace tovrel::xlsx
