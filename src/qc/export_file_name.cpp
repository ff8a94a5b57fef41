/*
 * Joins the given work date with the passed clock's time, so the two parts may come from different
 * days.
 */
#include "qc/export_file_name.h"

#include "platform/core/clock.h"

namespace tovrel::qc {

QString exportFileName(const QDate& workDate, const Clock& clock) {
    return QStringLiteral("DataSet_") + workDate.toString(QStringLiteral("yyyyMMdd")) + u'_' +
           clock.now().time().toString(QStringLiteral("HHmmss")) + QStringLiteral(".Xlsx");
}

} // namespace tovrel::qc
