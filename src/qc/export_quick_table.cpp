/*
 * Writes a table's field names and then its values row by row, turns the Windows path into a local
 * one through the drive map, and saves there. The run state carries the Windows form, which 엑셀파일열기
 * maps again to get the file to open.
 */
#include "qc/export_quick_table.h"

#include "platform/core/located_error.h"
#include "platform/paths/drive_map.h"
#include "platform/xlsx/biff2_writer.h"
#include "shell/run_state.h"

#include <QDir>
#include <QFileInfo>

namespace tovrel::qc {

QString make_excel(RunState& state, const DriveMap& drives, const QString& name, const ExportRows& table) {
    xlsx::Biff2Writer writer;
    QVariantList header;
    for (const QString& column : table.columns())
        header.append(column);
    writer.addRow(header);
    QVariantList values;
    for (qsizetype row = 0; row < table.size(); ++row) {
        values.clear();
        for (int column = 0; column < table.columns().size(); ++column)
            values.append(table.value(row, column));
        writer.addRow(values);
    }

    const QString windowsPath = QStringLiteral("Excel\\") + name + QStringLiteral(".xls");
    const QString path = drives.local(windowsPath);
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists, so only a real failure throws.
    if (!QDir().mkpath(folder))
        throw LocatedError(
            0, QStringLiteral("폴더를 만들 수 없습니다: %1").arg(QDir::toNativeSeparators(folder)));
    writer.save(path);
    // Set only after the save: when the folder or the save throws, excelfilename keeps its earlier
    // value.
    state.excelfilename = windowsPath;
    return 엑셀파일열기(state, drives);
}

QString 엑셀파일열기(const RunState& state, const DriveMap& drives) {
    return drives.local(state.excelfilename);
}

} // namespace tovrel::qc
