#pragma once

#include "platform/db/connections.h"
#include "platform/localtable/field.h"
#include "platform/localtable/local_tables.h"
#include "shell/mix_designs.h"
#include "shell/plant_tables.h"

#include <QString>
#include <array>
#include <vector>

namespace tovrel {

struct RunState;
class WorkFolder;

// The local work tables: the per-unit batch work data, the local copies of the print-mode,
// plant parameter and tolerance tables, and the local mix design table. Each is a DBF file
// named like the table, found along the working folder's search path.
struct LocalWorkTable {
    int slot;
    QString name; // file name without extension
    QString alias;
};
// In the order db_open opens them: da_data1, da_data2, ds_data1, ds_data2, etc1, etc2 in
// slots 71–76, pp1, pp2, rand1, rand2 in 77–80, and 시방배합 in 53 under the alias mdesign.
const std::vector<LocalWorkTable>& localWorkTables();
inline constexpr int kLocalMixDesignSlot = 53;
inline constexpr int kLocalPp1Slot = 77;

// Opens every local work table in its slot: shared, as an opening of its own even when the
// file is open elsewhere, buffered as a whole (edits wait for an explicit commit, which
// detects other users' changes). da_data1 is put on its first record; i_msx is set from sx
// of the first record of pp1 (0 when it is blank or pp1 is empty); the mix design table
// shows only the records of the run's corporation and plant whose msx equals i_msx as a
// number — the filter reads `state` at every read, so a later change of i_msx changes what
// is visible, and `state` must outlive the tables. Ends with slot 53 selected; commits and
// closes nothing. Running it again reopens each table in its slot, dropping edits not
// committed there.
//
// When any of the files is missing nothing is opened or changed and TableError (NotFound)
// names every missing file.
void db_open(localtable::LocalTables& tables, RunState& state, const WorkFolder& work);

// For the screens that need the local work tables as db_open leaves them (the
// data-conditions dialog, the listings) without having run it: runs db_open when slot 77
// (pp1) is empty and leaves open tables, with their pending edits, alone. Returns whether
// it ran db_open.
bool ensureLocalWorkTables(localtable::LocalTables& tables, RunState& state, const WorkFolder& work);

// The layouts of the local tables. da_data1/2 and ds_data1/2 take the day batch-table
// layout (date, time, numbers, mix code and type, volume, moistures, grading shares,
// amounts, the markers g3 and g5, msx); pp, rand and etc follow their server tables
// without keys of the server's own (identity_column) — a local table keeps its records in
// file order.
std::vector<localtable::Field> dayWorkFields();
std::vector<localtable::Field> localPpFields();
std::vector<localtable::Field> localRandFields();
std::vector<localtable::Field> localEtcFields();

// What a new set of local work tables starts with.
struct UnitBasicData {
    std::vector<TimeBandRow> bands; // pp records in order; the first also takes `settings`
    PpSettings settings;
    RandRow rand;
    EtcRow etc;
};
struct LocalWorkTableContents {
    QString 법인코드;
    QString 공장코드;
    std::array<UnitBasicData, 2> units; // unit 1, unit 2
    std::vector<MixDesign> designs;     // every mix number
};

// The run's plant as the QC server holds it (missing rows read as zeros). Throws DbException.
LocalWorkTableContents readLocalWorkTableContents(const db::Connection& connection, const RunState& state);

// Writes every local work table into `folder` (made when missing), replacing tables of the
// same names: the day work tables empty; pp with a record per band (one record of settings
// when there is no band), rand and etc with one record, 시방배합 with every design.
void createLocalWorkTables(const QString& folder, const LocalWorkTableContents& contents);

} // namespace tovrel
