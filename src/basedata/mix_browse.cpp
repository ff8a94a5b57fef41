/*
 * Checks a mix file number, opens that file's table in code order on its first record, and tops up
 * an empty table when browsing ends.
 */
#include "basedata/mix_browse.h"

#include "platform/paths/work_folder.h"

#include <stdexcept>

namespace tovrel::basedata {

bool isMixFileNumber(QStringView n) {
    // The size is tested first, so an empty text is refused without reading n[0].
    return n.size() == 1 && n[0] >= u'1' && n[0] <= u'9';
}

QString mixBrowseTitle(const QString& n) {
    return QStringLiteral(" >   ") + n + QStringLiteral(" 번 배합재료량 조회 < ");
}

localtable::Table& openMixBrowse(localtable::LocalTables& tables, const WorkFolder& work, const QString& n) {
    // Checked before the path is built, so a text such as "12" does not become part of a file
    // name.
    if (!isMixFileNumber(n))
        throw std::invalid_argument(
            QStringLiteral("no mix file number (1 to 9): \"%1\"").arg(n).toStdString());
    const QString name = work.path(QStringLiteral("mdbf1/mdesign") + n + QStringLiteral(".dbf"));
    localtable::Table& table = tables.open(kMixBrowseSlot, name, QStringLiteral("mdesign") + n);
    table.setOrder({{QStringLiteral("code")}});
    table.first();
    return table;
}

void closeBrowse(localtable::Table& table) {
    if (table.recordCount() == 0) table.appendBlank();
}

} // namespace tovrel::basedata
