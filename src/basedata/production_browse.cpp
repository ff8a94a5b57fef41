#include "basedata/production_browse.h"

#include "basedata/mix_browse.h"
#include "platform/core/dialogs.h"
#include "platform/paths/work_folder.h"

namespace tovrel::basedata {
namespace {

const QString kBatchField = QStringLiteral("bno");
const QString kTooManyBatches = QStringLiteral("배치가 %1개라 배치번호(%2자리)를 다시 매기지 못했습니다.");

} // namespace

QString productionBrowseTitle() {
    return QStringLiteral(" >  생산자료 조회 < ");
}

localtable::Table& openProductionData(localtable::LocalTables& tables, const WorkFolder& work, const QDate& day) {
    const QString name = QStringLiteral("PDATA/DS") + day.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".DBF");
    return tables.open(kProductionSlot, work.path(name), {});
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
    if (QString::number(records.size()).size() > width) return false;
    int number = 0;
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
        dialogs.message(kTooManyBatches.arg(table.recordCount()).arg(width), productionBrowseTitle().trimmed(),
                        Icon::Exclamation);
    }
}

} // namespace tovrel::basedata
