#pragma once

#include "platform/xlsx/sheet_cells.h"
#include "platform/xlsx/template_sheet.h"

#include <QString>
#include <QStringView>
#include <QVariant>

namespace tovrel::xlsx {

class SharedStrings;

// One worksheet of a workbook being filled. Cells are addressed by row and column, both
// counted from 1. A cell the template styled keeps its style; a new cell takes the style of
// its row, else of its column, when the template gives one.
class Worksheet {
public:
    Worksheet(const QString& name, const QString& partName, const QByteArray& xml, SharedStrings& strings);

    const QString& name() const { return m_name; }

    // Numbers become number cells, texts text cells ("0097" stays text), a bool a boolean
    // cell; an invalid or null value, or an empty text, leaves the cell empty. A number that
    // is not finite has no number form and becomes the error value #NUM!. Other types (dates
    // among them: format them first) throw XlsxError.
    void set(int row, int column, const QVariant& value);
    void setNumber(int row, int column, double value);
    void setText(int row, int column, QStringView text);
    void clear(int row, int column);

    bool isChanged() const { return !m_cells.isEmpty(); }
    bool hasFormulas() const { return m_template.hasFormulas(); }
    const QString& partName() const { return m_template.partName(); }
    TemplateSheet& templateSheet() { return m_template; }
    const SheetCells& cells() const { return m_cells; }

private:
    CellValue& cellAt(int row, int column);

    QString m_name;
    TemplateSheet m_template;
    SheetCells m_cells;
    SharedStrings& m_strings;
};

} // namespace tovrel::xlsx
