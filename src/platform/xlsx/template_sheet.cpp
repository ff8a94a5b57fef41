/*
 * Parses a template's worksheet XML into rows and cells sorted by number, and later gives back the
 * XML that surrounds the rows. The constructor does the indexing: it collects the column styles,
 * copies sheetData into a second document, leaves a marker comment in its place and records each
 * row and cell with its style. The recorded nodes point into that second document, so they are
 * valid only as long as the TemplateSheet lives. surround() serializes what is left and cuts it at
 * the marker, with the used range widened by the cells the caller passes.
 */
#include "platform/xlsx/template_sheet.h"

#include "platform/xlsx/cell_reference.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xml_text.h"

#include <algorithm>
#include <cstring>

namespace tovrel::xlsx {

namespace {

constexpr const char* kRowsMarker = "tovrel-rows";

// Without a colon both ends are the same cell, so "B2" covers one cell, while "B2:D5" gives rows 2
// to 5 and columns 2 to 4. One unreadable end makes the whole range nullopt. Because the ends go
// through add(), they may come in either order.
std::optional<CellExtent> parseRange(std::string_view text) {
    const std::size_t colon = text.find(':');
    const auto first = parseCellReference(text.substr(0, colon));
    const auto last = colon == std::string_view::npos ? first : parseCellReference(text.substr(colon + 1));
    if (!first || !last) return std::nullopt;
    CellExtent extent;
    extent.add(first->row, first->column);
    extent.add(last->row, last->column);
    return extent;
}

// The inverse of parseRange: a single cell is written without a colon. The extent must not be
// empty, since its zeros are not cell numbers.
std::string rangeText(const CellExtent& extent) {
    std::string text = cellReference(extent.firstRow, extent.firstColumn);
    if (extent.lastRow != extent.firstRow || extent.lastColumn != extent.firstColumn) {
        text.push_back(':');
        appendCellReference(text, extent.lastRow, extent.lastColumn);
    }
    return text;
}

} // namespace

// The first cell sets all four bounds; taking the minimum with the initial zeros would pin the
// first row and column at 0.
void CellExtent::add(int row, int column) {
    if (isEmpty()) {
        firstRow = lastRow = row;
        firstColumn = lastColumn = column;
        return;
    }
    firstRow = std::min(firstRow, row);
    lastRow = std::max(lastRow, row);
    firstColumn = std::min(firstColumn, column);
    lastColumn = std::max(lastColumn, column);
}

// Two opposite corners are enough to cover the other rectangle. An empty one is skipped, as its
// zeros would be taken for a cell.
void CellExtent::add(const CellExtent& other) {
    if (other.isEmpty()) return;
    add(other.firstRow, other.firstColumn);
    add(other.lastRow, other.lastColumn);
}

TemplateSheet::TemplateSheet(const QString& partName, const QByteArray& xml) : m_partName(partName) {
    // parse_ws_pcdata keeps text nodes made only of whitespace, which pugixml drops by default; a
    // cell text of blanks would otherwise be lost when the rows are written back.
    const pugi::xml_parse_result parsed = m_document.load_buffer(
        xml.constData(), static_cast<std::size_t>(xml.size()), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed)
        throw XlsxError(QStringLiteral("워크시트 %1 이(가) 손상되었습니다: %2 (위치 %3)")
                            .arg(partName, QString::fromUtf8(parsed.description()))
                            .arg(parsed.offset));
    pugi::xml_node worksheet = m_document.document_element();
    pugi::xml_node sheetData = worksheet.child("sheetData");
    // Parts written with a namespace prefix (<x:worksheet>) are not supported.
    if (std::strcmp(worksheet.name(), "worksheet") != 0 || !sheetData)
        throw XlsxError(QStringLiteral("%1 은(는) 읽을 수 있는 워크시트가 아닙니다").arg(partName));

    for (pugi::xml_node col : worksheet.child("cols").children("col")) {
        // A missing min reads as 0 and becomes 1; a missing max takes the value of first. The
        // clamps keep 1 <= first <= last <= kMaxColumn, which the resize and the fill below depend
        // on.
        const int first = std::clamp(col.attribute("min").as_int(), 1, kMaxColumn);
        const int last = std::clamp(col.attribute("max").as_int(first), first, kMaxColumn);
        const std::uint32_t style = col.attribute("style").as_uint();
        if (style == 0) continue;
        if (static_cast<int>(m_columnStyles.size()) < last)
            m_columnStyles.resize(static_cast<std::size_t>(last));
        // A col with min 2, max 4 and style 7 fills indexes 1 to 3 and leaves index 0 as it was.
        // Where ranges overlap, the later col wins.
        std::fill(m_columnStyles.begin() + first - 1, m_columnStyles.begin() + last, style);
    }
    if (const auto range = parseRange(worksheet.child("dimension").attribute("ref").as_string()))
        m_extent = *range;

    // The rows move to a document of their own; the package part keeps a marker where they go.
    pugi::xml_node rows = m_rowsDocument.append_copy(sheetData);
    // Only after the copy above may the children go; the index below is built from the copy.
    sheetData.remove_children();
    sheetData.append_child(pugi::node_comment).set_value(kRowsMarker);

    int previousRow = 0;
    for (pugi::xml_node row : rows.children("row")) {
        TemplateRow entry;
        // A row without a number follows the one before it in the file: after row 5 it is row 6,
        // and as the first row it is row 1.
        entry.number = row.attribute("r") ? row.attribute("r").as_int() : previousRow + 1;
        if (entry.number < 1 || entry.number > kMaxRow)
            throw XlsxError(
                QStringLiteral("%1 의 행 번호가 잘못되었습니다: %2").arg(partName).arg(entry.number));
        entry.node = row;
        // Spans are a reader's hint; they would be wrong once cells are added.
        row.remove_attribute("spans");
        if (row.attribute("customFormat").as_bool() && row.attribute("s")) {
            entry.styled = true;
            entry.style = row.attribute("s").as_uint();
        }
        int previousColumn = 0;
        for (pugi::xml_node cell : row.children("c")) {
            TemplateCell indexed;
            if (const char* reference = cell.attribute("r").as_string(nullptr)) {
                const auto position = parseCellReference(reference);
                if (!position)
                    throw XlsxError(QStringLiteral("%1 의 셀 주소가 잘못되었습니다: %2")
                                        .arg(partName, QString::fromUtf8(reference)));
                indexed.column = position->column;
            } else {
                // A cell without an address follows the one before it; it gets its address
                // written, since cells may be inserted before it.
                indexed.column = previousColumn + 1;
                cell.prepend_attribute("r") = cellReference(entry.number, indexed.column).c_str();
            }
            indexed.node = cell;
            indexed.style = cell.attribute("s").as_uint();
            if (cell.child("f")) m_hasFormulas = true;
            m_extent.add(entry.number, indexed.column);
            entry.cells.push_back(indexed);
            previousColumn = indexed.column;
        }
        // Writing merges by ascending column, so cells out of order are sorted here; equal columns
        // keep their file order.
        std::stable_sort(entry.cells.begin(), entry.cells.end(),
                         [](const TemplateCell& a, const TemplateCell& b) { return a.column < b.column; });
        m_rows.push_back(std::move(entry));
        // entry has been moved from, so the number is read from the stored row.
        previousRow = m_rows.back().number;
    }
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const TemplateRow& a, const TemplateRow& b) { return a.number < b.number; });
}

// A styled row decides even when its style is 0. row may be null for a row the template lacks;
// column must be at least 1, as it is used as an index after subtracting 1.
std::uint32_t TemplateSheet::styleForNewCell(const TemplateRow* row, int column) const {
    if (row && row->styled) return row->style;
    if (column <= static_cast<int>(m_columnStyles.size()))
        return m_columnStyles[static_cast<std::size_t>(column - 1)];
    return 0;
}

TemplateSheet::Surround TemplateSheet::surround(const CellExtent& cells) {
    // Widening a copy keeps m_extent as the template's own range, so a later call with other cells
    // starts from it again.
    CellExtent all = m_extent;
    all.add(cells);
    pugi::xml_node worksheet = m_document.document_element();
    if (pugi::xml_node dimension = worksheet.child("dimension"); dimension && !all.isEmpty()) {
        pugi::xml_attribute ref = dimension.attribute("ref");
        if (!ref) ref = dimension.append_attribute("ref");
        ref = rangeText(all).c_str();
    }
    const std::string xml = serializePart(m_document);
    const std::string marker = std::string("<!--") + kRowsMarker + "-->";
    const std::size_t at = xml.find(marker);
    return {xml.substr(0, at), xml.substr(at + marker.size())};
}

} // namespace tovrel::xlsx
