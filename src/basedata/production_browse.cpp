/*
 * Opens a day's batch table in the production slot, sorts it by time and gives its batches new
 * numbers when browsing ends. The numbers follow the order the table has at that moment, so
 * orderProductionData has to come before closeProductionBrowse if they are to follow time.
 */
#include "basedata/production_browse.h"

#include "basedata/mix_browse.h"
#include "platform/core/dialogs.h"
#include "platform/localtable/table_file_name.h"
#include "platform/paths/work_folder.h"
#include "shell/local_work_tables.h"

#include <QDir>
#include <QFileInfo>

namespace tovrel::basedata {
namespace {

const QString kBatchField = QStringLiteral("bno");
const QString kTooManyBatches = QStringLiteral("배치가 %1개라 배치번호(%2자리)를 다시 매기지 못했습니다.");

} // namespace

QString productionBrowseTitle() {
    return QStringLiteral(" >  생산자료 조회 < ");
}

localtable::Table& openProductionData(localtable::LocalTables& tables, const WorkFolder& work,
                                      const QDate& day) {
    // 5 March 2024 gives PDATA/DS240305.DBF, relative to the work folder.
    const QString name =
        QStringLiteral("PDATA/DS") + day.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".DBF");
    const QString path = work.path(name);
    // A day before its first batch has no table yet: it is made empty in the layout the
    // print pipeline gives it, so the window opens on it and the day's batches join it.
    if (!QFileInfo::exists(localtable::tableFilePath(path))) {
        // The first table of a fresh work folder finds no PDATA folder; mkpath leaves an existing
        // one as it is.
        QDir().mkpath(QFileInfo(path).absolutePath());
        localtable::Table::create(path, dayWorkFields());
    }
    return tables.open(kProductionSlot, path, {});
}

localtable::Table& orderProductionData(localtable::LocalTables& tables) {
    localtable::Table& table = tables.at(kProductionSlot);
    table.setOrder({{QStringLiteral("time")}});
    table.first();
    return table;
}

bool renumberBatches(localtable::Table& table) {
    const std::vector<int> records = table.visibleRecords();
    const int width = table.layout().field(table.fieldIndex(kBatchField)).width;
    // Checked before the first write, so a refusal leaves all numbers as they were: 1000 records
    // need four digits and do not fit a field of width 3.
    if (QString::number(records.size()).size() > width) return false;
    int number = 0;
    // The record list was taken beforehand, so moving and writing here does not change which
    // records are visited.
    for (const int recno : records) {
        table.goTo(recno);
        table.setValue(kBatchField, QString::number(++number));
    }
    table.first();
    return true;
}

void closeProductionBrowse(localtable::Table& table, Dialogs& dialogs) {
    closeBrowse(table);
    if (!renumberBatches(table)) {
        const int width = table.layout().field(table.fieldIndex(kBatchField)).width;
        dialogs.message(kTooManyBatches.arg(table.recordCount()).arg(width),
                        productionBrowseTitle().trimmed(), Icon::Exclamation);
    }
}

} // namespace tovrel::basedata
