#pragma once

#include "platform/db/connections.h"
#include "platform/localtable/local_tables.h"
#include "shell/change_log.h"

#include <QString>
#include <array>

namespace tovrel {
struct RunState;
class WorkFolder;
} // namespace tovrel

namespace tovrel::basedata {

// The water settings of unit 1 that the data-conditions dialog edits in the local work
// tables: everything lives in the first record of the local pp1 and the current record of
// the local etc1, buffered until the dialog's exit commits them.

// Where the design water comes from (wqc): " WATER1 " or " QC ".
enum class WaterSource { Water1, Qc };
// Which scale takes the moisture correction (w1w2); None when the stored text is none of
// the three.
enum class CorrectionScale { None, W1W2, W1, W2 };

struct WaterOptions {
    WaterSource source = WaterSource::Water1;
    CorrectionScale scale = CorrectionScale::None;
    bool operator==(const WaterOptions&) const = default;
};

// The 17 per-material columns of pp1 in grid order, with their captions.
struct MaterialColumn {
    const char* field;
    const char* caption;
};
inline constexpr std::array<MaterialColumn, 17> kMaterialColumns{{
    {"g1", "G1"},
    {"g2", "G2"},
    {"g3", "G3"},
    {"g4", "G4"},
    {"g5", "G5"},
    {"sand", "S1"},
    {"sand2", "S2"},
    {"sand3", "S3"},
    {"cement", "C1"},
    {"cement2", "C2"},
    {"cement3", "C3"},
    {"water", "W1"},
    {"water2", "W2"},
    {"adm", "A1"},
    {"adm1", "A2"},
    {"adm2", "A3"},
    {"adm3", "A4"},
}};

// The options as the stored texts give them: "QC" is QC, anything else WATER1; w1w2
// without its trailing blanks must be exactly "W1/W2", "W1" or "W2".
WaterOptions waterOptionsFrom(const QString& wqc, const QString& w1w2);
// The texts stored back: wqc "W1" or "QC"; w1w2 "W1/W2", "W1", or "W2" for anything else.
QString storedWaterSource(WaterSource source);
QString storedCorrectionScale(CorrectionScale scale);

// The local tables the dialog works on, opened by db_open when they are not open yet
// (tables already open keep their pending edits).
class DataConditions {
public:
    // Throws TableError (NotFound) when a local work table is missing.
    DataConditions(localtable::LocalTables& tables, RunState& state, const WorkFolder& work);

    // pp1 on its first record, etc1 on its current one (its first when at the end).
    localtable::Table& pp1();
    localtable::Table& etc1();

    WaterOptions options();

    // What the exit's commit came to. The tables are local files and the change log is in
    // the QC database, so one transaction cannot hold both: the entries are written first
    // in a QC transaction that is committed only after the local commit succeeded. A log
    // that cannot be written keeps the local commit from happening at all.
    enum class Saved {
        Yes,            // committed and logged
        NotLogged,      // the log could not be written: nothing committed (`error` says why)
        LogNotCommitted // committed, but the QC commit of its entries failed afterwards
    };
    struct Commit {
        Saved saved = Saved::Yes;
        std::optional<db::DbError> error;
    };
    // Exit: the options into the first pp1 record, then every pending change of pp1 and of
    // etc1 committed, each changed value logged on `qc`. A conflict with another station's
    // change throws TableError (Conflict); what is not committed stays pending, and only
    // what was committed is logged.
    Commit storeAndCommit(const WaterOptions& options, const db::Connection& qc, const ChangeAuthor& author);
    // Drops the pending changes of both tables.
    void revert();

private:
    localtable::LocalTables& m_tables;
};

} // namespace tovrel::basedata
