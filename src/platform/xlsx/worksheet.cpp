/*
 * Records the values set on one sheet as typed cells, apart from the template's XML. set() sorts a
 * QVariant by type and hands numbers, texts and empties to the other setters; they reach their
 * cell through cellAt() and so share its bounds check. Texts go to a string table held by
 * reference, which must outlive the sheet.
 */
#include "platform/xlsx/worksheet.h"

#include "platform/xlsx/cell_reference.h"
#include "platform/xlsx/numeric_variant.h"
#include "platform/xlsx/shared_strings.h"
#include "platform/xlsx/xlsx_error.h"

#include <cmath>

namespace tovrel::xlsx {

Worksheet::Worksheet(const QString& name, const QString& partName, const QByteArray& xml,
                     SharedStrings& strings)
    : m_name(name), m_template(partName, xml), m_strings(strings) {}

CellValue& Worksheet::cellAt(int row, int column) {
    if (row < 1 || row > kMaxRow || column < 1 || column > kMaxColumn)
        throw XlsxError(
            QStringLiteral("시트 %1 에 없는 셀입니다: 행 %2, 열 %3").arg(m_name).arg(row).arg(column));
    return m_cells.at(row, column);
}

void Worksheet::set(int row, int column, const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        clear(row, column);
        return;
    }
    // Numeric types are taken out before the switch, which then needs only bool, text and the
    // refusal of the rest.
    if (isNumericVariant(value)) {
        setNumber(row, column, value.toDouble());
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool: {
        CellValue& cell = cellAt(row, column);
        cell.kind = CellValue::Kind::Boolean;
        // A boolean shares the number field, as 1 or 0; kind tells the two apart.
        cell.number = value.toBool() ? 1 : 0;
        return;
    }
    case QMetaType::QString:
        setText(row, column, value.toString());
        return;
    default:
        throw XlsxError(QStringLiteral("%1 형식의 값은 셀에 쓸 수 없습니다 (시트 %2, %3)")
                            .arg(QString::fromUtf8(value.typeName()), m_name,
                                 QString::fromStdString(cellReference(row, column))));
    }
}

void Worksheet::setNumber(int row, int column, double value) {
    CellValue& cell = cellAt(row, column);
    // NaN and the infinities differ from other numbers only in kind; the value is stored either
    // way.
    cell.kind = std::isfinite(value) ? CellValue::Kind::Number : CellValue::Kind::NumberError;
    cell.number = value;
}

void Worksheet::setText(int row, int column, QStringView text) {
    if (text.isEmpty()) {
        clear(row, column);
        return;
    }
    CellValue& cell = cellAt(row, column);
    const QByteArray utf8 = text.toUtf8();
    cell.kind = CellValue::Kind::Text;
    cell.text = m_strings.add(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void Worksheet::clear(int row, int column) {
    // The cell is marked Empty and not removed from m_cells. Its old number or text stays behind,
    // so kind must be checked before either is read.
    CellValue& cell = cellAt(row, column);
    cell.kind = CellValue::Kind::Empty;
}

} // namespace tovrel::xlsx
