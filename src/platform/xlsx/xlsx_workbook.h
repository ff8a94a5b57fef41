#pragma once

#include "platform/xlsx/worksheet.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tovrel::xlsx {

class SharedStrings;
class ZipReader;

// A copy of a template workbook being filled: the template is read once, cells are set on
// its worksheets, and saveAs writes the result. Everything the template holds (styles,
// widths, merged cells, other sheets, its own cells) stays as it is unless a cell is set.
//
//     XlsxWorkbook book(templatePath);
//     Worksheet& sheet = book.firstSheet();
//     sheet.set(5, 1, QStringLiteral("2024.03.05"));
//     sheet.set(5, 5, 4.25);
//     book.saveAs(outputPath);
class XlsxWorkbook {
public:
    // Throws XlsxError when the template is missing or not a readable workbook.
    explicit XlsxWorkbook(const QString& templatePath);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // In tab order.
    QStringList sheetNames() const;
    // The first sheet in tab order.
    Worksheet& firstSheet();
    // Throws XlsxError when the workbook has no sheet of that name.
    Worksheet& sheet(const QString& name);

    // Writes the workbook to path, replacing a file of that name. The file appears whole or
    // not at all: it is written beside the target and renamed over it. The folder must
    // exist. Throws XlsxError on failure, leaving an existing file untouched.
    void saveAs(const QString& path);

private:
    struct SheetEntry {
        QString name;
        QString partName;
        std::unique_ptr<Worksheet> loaded;
    };
    struct Parts;

    Worksheet& load(SheetEntry& entry);

    QString m_templatePath;
    std::unique_ptr<ZipReader> m_template;
    std::unique_ptr<Parts> m_parts;
    std::unique_ptr<SharedStrings> m_strings;
    std::vector<SheetEntry> m_sheets;
};

} // namespace tovrel::xlsx
