/*
 * Writes the truck rows with a moisture value above 0 into a workbook made from a template, saves
 * it under a dated name and offers to open the file or its folder. exportToSpreadsheet first
 * resolves the columns and picks the rows, so a missing column or an empty selection ends it
 * before a folder or file is made. It then fills the captions in rows 1 and 4 and the data from
 * row 5, saves, and only after that reports to the user. The sheet's layout follows the order of
 * kDataColumns.
 */
#include "qc/export_spreadsheet.h"

#include "platform/core/dialogs.h"
#include "platform/core/located_error.h"
#include "platform/db/values.h"
#include "platform/text/date_text.h"
#include "platform/text/number_field.h"
#include "platform/xlsx/xlsx_workbook.h"
#include "qc/export_file_name.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>

#include <array>

namespace tovrel::qc {

namespace {

constexpr int kFirstDataRow = 5;
constexpr int kNamesRow = 4;

// The data columns of the sheet, from column 1, by the work table's column names.
constexpr std::array<const char*, 29> kDataColumns = {
    "date", "time",  "cn",    "type",   "ssms1",  "sms1",   "w1",     "w2",   "g1",  "g2",
    "s1",   "s2",    "c1",    "c2",     "c3",     "ad1",    "ad2",    "ad3",  "ad4", "s_gol1",
    "s_w1", "s_wc1", "s_sa1", "spare1", "spare2", "spare3", "spare4", "n28t", "n28c"};
// These four are positions in kDataColumns counted from 1: spare1 is the 24th name and spare4 the
// 27th. They choose how writeDataRow converts a cell, so they must move along when a name is
// inserted or removed before them.
constexpr int kDateColumn = 1;
constexpr int kTimeColumn = 2;
constexpr int kFirstSpareColumn = 24;
constexpr int kLastSpareColumn = 27;
// After the data: where a row's real surface moisture came from, when not from the meter.
constexpr int kMoistureNoteColumn = static_cast<int>(kDataColumns.size()) + 1;

// Row 4: the item names above the material columns and the spare columns.
struct NameCell {
    int column;
    const char* name;
};
// Each number repeats the name's position in kDataColumns and has to be kept equal to it, or a
// caption stands above the wrong data. The columns between ad4 and spare1, 20 to 23, get no
// caption from here.
constexpr std::array<NameCell, 17> kNameCells = {{{7, "w1"},
                                                  {8, "w2"},
                                                  {9, "g1"},
                                                  {10, "g2"},
                                                  {11, "s1"},
                                                  {12, "s2"},
                                                  {13, "c1"},
                                                  {14, "c2"},
                                                  {15, "c3"},
                                                  {16, "ad1"},
                                                  {17, "ad2"},
                                                  {18, "ad3"},
                                                  {19, "ad4"},
                                                  {24, "spare1"},
                                                  {25, "spare2"},
                                                  {26, "spare3"},
                                                  {27, "spare4"}}};

// Row 1: the densities.
struct DensityCell {
    int column;
    const char* label;
    const char* name;
};
constexpr std::array<DensityCell, 3> kDensityCells = {
    {{1, "S1밀도 =", "s1m"}, {3, "S2밀도 =", "s2m"}, {5, "G밀도 =", "g1m"}}};

// Throws instead of returning -1, so callers can pass the index straight to value().
int requiredColumn(const ExportRows& rows, const char* name) {
    const int index = rows.columnIndex(QString::fromLatin1(name));
    if (index < 0)
        throw LocatedError(0, QStringLiteral("내보낼 행에 %1 열이 없습니다").arg(QLatin1String(name)));
    return index;
}

// The production day as the plant writes dates (SQLite hands dates over as ISO text); a
// value that is no date as it is.
QVariant sheetDate(const QVariant& value) {
    const QDate date = db::readDate(value);
    return date.isValid() ? QVariant(dateText(date)) : value;
}

QVariant trimmedText(const QVariant& value) {
    // Only text is trimmed; a value of another type keeps its type, where toString would make text
    // of it.
    if (value.typeId() != QMetaType::QString) return value;
    return value.toString().trimmed();
}

// A spare value is stored as text: one that is a plain number ("170", "4.5") goes out as a
// number, anything else as the text it is.
QVariant spareValue(const QVariant& value) {
    // The whole text must match: an optional minus, digits, and a point followed by digits if
    // there is a fraction. "1e3", "+5" and "1,000" therefore stay text.
    static const QRegularExpression plainNumber(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    const QString text = value.toString().trimmed();
    if (!plainNumber.match(text).hasMatch()) return trimmedText(value);
    // The C locale reads the point as the decimal sign whatever the user's regional settings are.
    return QLocale::c().toDouble(text);
}

// A sum of binary fractions (10.810000000000002) goes out as the column shows it (10.81).
QVariant roundedNumber(const QVariant& value, int decimals) {
    // Negative decimals mean the rows do not say how many they hold. Whole numbers, texts and
    // nulls also pass through unchanged; only a double is rounded.
    if (decimals < 0 || value.isNull() || value.typeId() != QMetaType::Double) return value;
    return roundHalfAway(value.toDouble(), decimals);
}

void writeItemNames(xlsx::Worksheet& sheet, const ExportTable& itemNames) {
    const bool hasRow = itemNames.size() > 0;
    // Without an item-names row, or without the column, the lookup gives an invalid value, and the
    // caption cells in row 4 are then set to empty text.
    auto value = [&](const char* name) {
        const int column = itemNames.columnIndex(QString::fromLatin1(name));
        return hasRow && column >= 0 ? itemNames.value(0, column) : QVariant();
    };
    // The density is shown with two decimals, so 2.6 for s1m puts "S1밀도 = 2.60" into cell column
    // 1.
    for (const DensityCell& cell : kDensityCells) {
        const double density = db::readDouble(value(cell.name));
        sheet.setText(1, cell.column,
                      QString::fromUtf8(cell.label) + u' ' + QString::number(density, 'f', 2));
    }
    for (const NameCell& cell : kNameCells)
        sheet.setText(kNamesRow, cell.column, value(cell.name).toString().trimmed());
}

} // namespace

// Gives a note only for the two origins that stand in for a reading; a metered row gets empty
// text.
QString moistureNote(MoistureOrigin origin) {
    switch (origin) {
    case MoistureOrigin::Panel:
        return QStringLiteral("판표면값 (측정값 없음)");
    case MoistureOrigin::Neighbours:
        return QStringLiteral("추정값 (측정값 없음)");
    case MoistureOrigin::Reading:
        break;
    }
    return {};
}

namespace {

// Sets the cells of one data row.
void writeDataRow(xlsx::Worksheet& sheet, int sheetRow, const ExportRows& truckRows, qsizetype row,
                  std::span<const int> source) {
    // i counts sheet columns from 0 and source[i] is the matching column in truckRows, whose order
    // may differ. For i = 23 the sheet column is 24, a spare column, so the value goes through
    // spareValue.
    for (std::size_t i = 0; i < source.size(); ++i) {
        const int column = static_cast<int>(i) + 1;
        QVariant value = truckRows.value(row, source[i]);
        if (column == kDateColumn)
            value = sheetDate(value);
        else if (column == kTimeColumn)
            value = trimmedText(value);
        else if (column >= kFirstSpareColumn && column <= kLastSpareColumn)
            value = spareValue(value);
        else
            value = roundedNumber(value, truckRows.decimals(source[i]));
        sheet.set(sheetRow, column, value);
    }
}

} // namespace

// Returns row indexes into truckRows, in their order there, and not copies. Rows whose ssms1 is 0
// or less are left out.
std::vector<qsizetype> rowsToExport(const ExportRows& truckRows) {
    const int moisture = requiredColumn(truckRows, "ssms1");
    std::vector<qsizetype> rows;
    for (qsizetype row = 0; row < truckRows.size(); ++row)
        if (db::readDouble(truckRows.value(row, moisture)) > 0) rows.push_back(row);
    return rows;
}

QString exportToSpreadsheet(const ExportRows& truckRows, const ItemNamesReader& readItemNames,
                            const QDate& workDate, const ExportFiles& files, const Clock& clock,
                            Dialogs& dialogs, const OpenPath& open, const MoistureOriginOf& moistureOrigin) {
    // Looked up once for all rows, and before anything is shown or written, so a missing column
    // throws with nothing done yet.
    std::array<int, kDataColumns.size()> source{};
    for (std::size_t i = 0; i < kDataColumns.size(); ++i)
        source[i] = requiredColumn(truckRows, kDataColumns[i]);
    const std::vector<qsizetype> selected = rowsToExport(truckRows);
    // The empty path returned tells the caller that no file was written.
    if (selected.empty()) {
        dialogs.message(kNothingToExport, kExportTitle);
        return {};
    }

    if (!QDir().mkpath(files.outputFolder))
        throw LocatedError(
            0,
            QStringLiteral("폴더를 만들 수 없습니다: %1").arg(QDir::toNativeSeparators(files.outputFolder)));
    // Built once and kept, because the name contains the clock's time: a second call could give
    // another name than the one saved, shown and opened.
    const QString output = QDir(files.outputFolder).filePath(exportFileName(workDate, clock));

    xlsx::XlsxWorkbook book(files.templateFile);
    xlsx::Worksheet& sheet = book.firstSheet();
    // The item names are read only here, after the selection has turned out not to be empty.
    writeItemNames(sheet, readItemNames());

    if (moistureOrigin) sheet.setText(kNamesRow, kMoistureNoteColumn, kMoistureNoteCaption);
    // Counted apart from the truck row index, so rows that were left out make no gaps: selected
    // rows 0, 3 and 4 land in sheet rows 5, 6 and 7.
    int sheetRow = kFirstDataRow;
    for (const qsizetype row : selected) {
        writeDataRow(sheet, sheetRow, truckRows, row, source);
        // The origin is asked for with the index in truckRows, not with the sheet row.
        if (moistureOrigin) sheet.setText(sheetRow, kMoistureNoteColumn, moistureNote(moistureOrigin(row)));
        ++sheetRow;
    }
    book.saveAs(output);

    const QString saved = QDir::toNativeSeparators(output) + kExportSaved;
    // Without a function to open paths there is nothing to choose, so a plain message names the
    // saved file.
    if (!open) {
        dialogs.message(saved, kExportTitle);
        return output;
    }
    // The answer is the position in the list: 0 opens the file, 1 the folder. Any other value
    // opens nothing, and the path is returned all the same since the file is already saved.
    const int choice = dialogs.messageWithChoices(saved, kExportTitle, {kOpenFile, kOpenFolder});
    const QString folder = QDir::toNativeSeparators(files.outputFolder);
    const auto openFolder = [&] {
        if (!open(files.outputFolder))
            dialogs.message(kFolderNotOpened.arg(folder), kExportTitle, Icon::Exclamation);
    };
    // When the file does not open, the folder is opened in its place so that the user can still
    // reach the file. choice stays 0, so the test for 1 below does not open the folder a second
    // time.
    if (choice == 0 && !open(output)) {
        dialogs.message(kNoProgramForFile.arg(folder), kExportTitle, Icon::Exclamation);
        openFolder();
    }
    if (choice == 1) openFolder();
    return output;
}

} // namespace tovrel::qc
