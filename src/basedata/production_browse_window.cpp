/*
 * Puts the production slot's table in time order and wraps a browse window around it. The table is
 * sorted before the window is built, and the same table is renumbered in the close callback.
 */
#include "basedata/production_browse_window.h"

#include "basedata/production_browse.h"
#include "platform/ui/record_browse_window.h"

namespace tovrel::basedata {

RecordBrowseWindow* openProductionBrowseWindow(localtable::LocalTables& tables, Dialogs& dialogs,
                                               QWidget* parent) {
    localtable::Table& table = orderProductionData(tables);
    auto* window = new RecordBrowseWindow(table, productionBrowseTitle(),
                                          {{"bno", "B.No", 4},
                                           {"time", "시간", 12},
                                           {"sno", "코드", 6},
                                           {"cno", "차번호", 6},
                                           {"m3", "루베", 6},
                                           {"g5", "한차종료", 12}},
                                          dialogs, parent);
    window->setObjectName(QStringLiteral("mixbrow1"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The callback holds references, so the table in the slot and the dialogs must both still
    // exist when the window closes.
    window->setOnClosed([&table, &dialogs] { closeProductionBrowse(table, dialogs); });
    return window;
}

} // namespace tovrel::basedata
