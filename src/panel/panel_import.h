#pragma once

#include "panel/day_row.h"
#include "panel/panel_day_rows.h"
#include "panel/panel_servers.h"
#include "platform/core/dialogs.h"
#include "platform/db/connections.h"
#include "platform/localtable/table_data.h"
#include "shell/run_state.h"

#include <QDate>
#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace tovrel {
class WorkFolder;
}

namespace tovrel::panel {

// The tables the import writes, under the working folder: kind A (both panel servers) and
// kind B (the QC database's batch records of both units).
inline const QString kImportTableA = QStringLiteral("pdata\\ger_da5");
inline const QString kImportTableB = QStringLiteral("pdata\\ger_ds1");

// The day B's customer code moved from the waters W4 and W5 into its own column hcode.
inline const QDate kSiteCodeCutOver{2020, 7, 23};

// A panel row in the batch-row layout, for `unit` (1 or 2).
DayRow panelBatchRow(const PanelDayRow& row, int unit);

// The kind-A table (the columns of pdata\ger_da5) of both units' panel rows: converted,
// merged in the order of load serial, batch within the load and unit, and with the three
// summary rows after every load (a load ends where the truck number changes, and at the end
// of the day), made as the rows come without holding them all.
localtable::TableData importTableA(std::span<const PanelDayRow> unit1, std::span<const PanelDayRow> unit2);

// Kind B's customer code of a record of `day`: before the cut-over the whole numbers of W4
// and W5 side by side (12 and 3 → "123"), from it on hcode.
QString kindBSiteCode(const QDate& day, const DayRow& record);

// What an import wrote.
struct ImportResult {
    QString table; // the file
    int rows = 0;
};

// Gathers the work date's batches of both units into one local table for the per-customer
// print of both units. Kind "A" reads the day tables of both panel servers (their
// connections replace nhnd1 and nhnd2 and stay open); any other kind reads the QC
// database's records of both units (nhnd). A server that cannot be reached or a table that
// cannot be read is shown to the user and ends the import with nothing written: nullopt.
// v_bp is left as it was.
std::optional<ImportResult> 파일유무검사5(RunState& state, const QString& kind, const QDate& day,
                                          db::Connections& connections, const PanelServers& servers,
                                          const WorkFolder& work, Dialogs& dialogs);

} // namespace tovrel::panel
