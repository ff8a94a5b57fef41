#pragma once

#include "platform/db/connections.h"
#include "platform/db/db_error.h"
#include "shell/plant_statements.h"

#include <QString>
#include <optional>
#include <vector>

namespace tovrel {

struct RunState;

// The per-unit basic-data tables on the QC server. The table of unit 1 ends in 1, that of
// unit 2 in 2; the name always comes from this fixed list, never from input.
enum class PlantTable { Pp, Rand, Etc };
// "pp1", "rand2", ...; a unit other than 1 or 2 throws std::out_of_range.
QString plantTableName(PlantTable table, int unit);

// One row of pp1/pp2 as a time band: from `time` (HHMM, read by hhmmValue) up to the next
// row's time. Moistures and shares in percent.
struct TimeBandRow {
    int identity_column = 0;
    QString time;
    double smg1 = 0, smg2 = 0, smg3 = 0, smg4 = 0; // surface moisture of G1 … G4
    double sms1 = 0, sms2 = 0, sms3 = 0;           // surface moisture of S1 … S3
    double ejg1s1 = 0, ejg1s2 = 0, ejg1s3 = 0;     // share of the G1 bin that is S1 … S3
    double ejg2s1 = 0, ejg2s2 = 0, ejg2s3 = 0;     // the same for G2
    double ejg3s1 = 0, ejg3s2 = 0, ejg4s1 = 0, ejg4s2 = 0;
    double ejs1g1 = 0, ejs1g2 = 0, ejs1g3 = 0, ejs1g4 = 0; // share of the S1 bin that is G1 … G4
    double ejs2g1 = 0, ejs2g2 = 0, ejs2g3 = 0, ejs2g4 = 0; // the same for S2
    double ejs3g1 = 0, ejs3g2 = 0, ejs3g3 = 0;             // the same for S3
    double hoy1 = 0;                                       // sludge ratio
    double hoy2 = 0;

    bool operator==(const TimeBandRow&) const = default;
};

// The unit's settings, held by the first pp row (lowest identity_column).
struct PpSettings {
    QString sx;              // current mix number, one character '0' … '9'
    QString wqc;             // water source: "QC" or "W1"
    QString w1w2;            // scale that takes the moisture correction: "W1/W2", "W1", "W2"
    double lq1 = 0, lq2 = 0; // W1 : W2 split ratio
    double g1 = 0, g2 = 0, g3 = 0, g4 = 0, g5 = 0;
    double sand = 0, sand2 = 0, sand3 = 0;
    double cement = 0, cement2 = 0, cement3 = 0;
    double water = 0, water2 = 0;
    double adm = 0, adm1 = 0, adm2 = 0, adm3 = 0, adm4 = 0;
    QString wchk;
    QString spc_time;

    // sx as a number (blank is 0), the value i_msx takes.
    int mixNumber() const;
    // spc_time as a number; blank counts as 47.
    int spcTime() const;

    bool operator==(const PpSettings&) const = default;
};

// The tolerance ranges in percent with the listings' lines per page.
struct Tolerances {
    double g1 = 0, g2 = 0, g3 = 0, g4 = 0, g5 = 0; // G4 is shown as "P P"
    double s1 = 0, s2 = 0, s3 = 0;
    double c1 = 0, c2 = 0, c3 = 0;
    double w1 = 0, w2 = 0;
    double ad1 = 0, ad2 = 0, ad3 = 0, ad4 = 0, ad5 = 0;
    int kan = 0;

    bool operator==(const Tolerances&) const = default;
};

// The last-digit increments of the synthesized values with the start batch number.
struct Increments {
    double eg1 = 0, eg2 = 0, eg3 = 0, eg4 = 0, eg5 = 0;
    double es1 = 0, es2 = 0, es3 = 0;
    double ec1 = 0, ec2 = 0, ec3 = 0;
    double ew1 = 0, ew2 = 0;
    double ead1 = 0, ead2 = 0, ead3 = 0, ead4 = 0, ead5 = 0;
    int bno = 0;

    bool operator==(const Increments&) const = default;
};

// The row of rand1/rand2.
struct RandRow {
    Tolerances tolerances;
    Increments increments;

    bool operator==(const RandRow&) const = default;
};

// The print mode a stored prt stands for, the one rule for the print pipeline and the
// print-mode box: 0 prints the panel's lines as received ("인쇄(실제)"), any other value
// prints synthesized values ("인쇄(임의)"); the screen writes 0 and 1 only.
constexpr bool printsSynthesized(int prt) {
    return prt != 0;
}

// The row of etc1/etc2.
struct EtcRow {
    int prt = 0; // print mode: 1 synthesized values ("인쇄(임의)"), 0 as received ("인쇄(실제)")
    double admult = 0;  // dilution factor of admixture 1
    double admult1 = 0; // dilution factor of admixture 2

    bool operator==(const EtcRow&) const = default;
};

// Reads, for the run's corporation and plant; a failing read throws DbException.
// The unit's time bands in identity_column order, every band column.
std::vector<TimeBandRow> readTimeBands(const db::Connection& connection, const RunState& state, int unit);
// The settings of the unit's first pp row; none when the unit has no pp row.
std::optional<PpSettings> readPpSettings(const db::Connection& connection, const RunState& state, int unit);
// The first rand and etc row of the unit; none when there is none.
std::optional<RandRow> readRand(const db::Connection& connection, const RunState& state, int unit);
std::optional<EtcRow> readEtc(const db::Connection& connection, const RunState& state, int unit);

// The time bands and the settings of a unit's pp rows, from one read of the table.
struct PpRows {
    std::vector<TimeBandRow> bands;     // as readTimeBands
    std::optional<PpSettings> settings; // as readPpSettings
};

// The reads above for one unit, each statement prepared once and run again at every call:
// for a caller that reads the unit's settings over and over (the print pipeline, for every
// batch line). Every call reads the table anew, since the basic-data screens may have
// changed it; a failing read throws DbException.
class PlantSettingsReads {
public:
    PlantSettingsReads(const db::Connection& connection, int unit);
    ~PlantSettingsReads();
    PlantSettingsReads(const PlantSettingsReads&) = delete;
    PlantSettingsReads& operator=(const PlantSettingsReads&) = delete;

    std::optional<EtcRow> etc(const RunState& state);
    std::optional<RandRow> rand(const RunState& state);
    PpRows pp(const RunState& state);

private:
    PlantQuery m_etc;
    PlantQuery m_rand;
    PlantQuery m_pp;
};

// The band columns the time-band editor writes and the copy between units carries: time,
// smg1–3, sms1–3, ejg1s1–3, ejg2s1–3, ejs1g1–3, ejs2g1–3, ejs3g1–3 and hoy1.
QStringList editedBandColumns();

// The editors' writes; each returns the failure, or nothing when the statement ran.
// One band row, by its identity_column: the edited band columns.
[[nodiscard]] std::optional<db::DbError>
updateTimeBand(const db::Connection& connection, const RunState& state, int unit, const TimeBandRow& row);
// The edited band columns of every row of `fromUnit` into the row of `toUnit` at the same
// position in identity_column order; rows beyond the shorter list are left alone. Every
// failed row update is returned, in order, and the copy goes on after it.
std::vector<db::DbError> copyTimeBands(const db::Connection& connection, const RunState& state, int fromUnit,
                                       int toUnit);
// sx of the unit's first pp row.
[[nodiscard]] std::optional<db::DbError> setCurrentMixNumber(const db::Connection& connection,
                                                             const RunState& state, int unit, int mixNumber);
// The tolerance columns and kan of the plant's rand row; the increments stay.
[[nodiscard]] std::optional<db::DbError> updateTolerances(const db::Connection& connection,
                                                          const RunState& state, int unit,
                                                          const Tolerances& tolerances);
// The increment columns and bno of the plant's rand row; the tolerances stay.
[[nodiscard]] std::optional<db::DbError> updateIncrements(const db::Connection& connection,
                                                          const RunState& state, int unit,
                                                          const Increments& increments);
// prt of the plant's etc row.
[[nodiscard]] std::optional<db::DbError> setPrintMode(const db::Connection& connection, const RunState& state,
                                                      int unit, int prt);

// The columns and values of a row, under the tables' column names (keys and
// identity_column left out): what an insert or a local record of the same layout takes.
using NamedValues = QList<std::pair<QString, QVariant>>;
NamedValues namedValues(const TimeBandRow& row);
NamedValues namedValues(const PpSettings& settings);
NamedValues namedValues(const RandRow& row);
NamedValues namedValues(const EtcRow& row);

} // namespace tovrel
