#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <span>

namespace tovrel::xlsx {

// A worksheet in the version-2.0 spreadsheet format (.xls, BIFF2), the simplest file every
// spreadsheet program opens: rows of cells, no styles. Texts are stored in code page 949
// (Korean Windows), announced by a CODEPAGE record.
//
// Numbers become NUMBER records, texts LABEL records (at most 255 bytes: a longer text is
// cut at a character boundary), bools BOOLERR records, dates the text yyyy.mm.dd; a null
// value or an empty text writes no cell. A number that is not finite is the error #NUM!.
class Biff2Writer {
public:
    // The format's bounds.
    static constexpr int kMaxRows = 16384;
    static constexpr int kMaxColumns = 256;
    static constexpr int kMaxLabelBytes = 255;

    // Appends the next row. Throws XlsxError past kMaxRows rows or kMaxColumns values, or
    // for a value of another type.
    void addRow(std::span<const QVariant> values);
    void addRow(const QVariantList& values) {
        addRow(std::span<const QVariant>(values.constData(), values.size()));
    }
    int rowCount() const { return m_rows; }

    // The whole file.
    QByteArray bytes() const;
    // Writes the file, replacing one of that name; it appears whole or not at all. Throws
    // XlsxError when it cannot be written.
    void save(const QString& path) const;

private:
    void addCell(int row, int column, const QVariant& value);

    QByteArray m_cells; // the cell records, row by row
    int m_rows = 0;
    int m_columns = 0;
};

} // namespace tovrel::xlsx
