#pragma once

#include "platform/db/connections.h"
#include "platform/db/db_error.h"
#include "platform/localtable/field.h"
#include "platform/localtable/table_data.h"
#include "shell/plant_statements.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <span>
#include <vector>

namespace tovrel {

struct RunState;

// One row of mdesign: a specified mix, kilograms of each material per m³ of concrete.
// The columns g25, g40, g19 and g13 are fixed names for the aggregate slots G1 … G4 (G4 is
// the material shown as "P P").
struct MixDesign {
    QString 법인코드;
    QString 공장코드;
    QString msx; // mix number as stored ("001" when written here); compared by value only
    int code = 0;
    double gmax = 0; // maximum aggregate size ("골재")
    double hcgd = 0; // strength ("강도")
    double slmp = 0; // slump ("슬럼프")
    double g25 = 0, g40 = 0, g19 = 0, g13 = 0;
    double sand = 0, sand2 = 0;
    double cement = 0, cement2 = 0, cement3 = 0, cement4 = 0;
    double water = 0, water2 = 0;
    double adm = 0, adm1 = 0, adm2 = 0, adm3 = 0, adm4 = 0, adm5 = 0, adm6 = 0;
    double gol1 = 0; // reclaimed-water ratio ("회수수비")

    bool operator==(const MixDesign&) const = default;
};

// Mix numbers are compared by their numeric value, never as text: "001", "1" and " 1" are
// all mix number 1 (the leading number of the text; blank reads as 0).
bool sameMixNumber(QStringView msx, int mixNumber);
// The mix number as this application stores it: three characters, zero-padded ("001").
QString storedMixNumber(int mixNumber);

// Every design of the run's corporation and plant, all mix numbers, ordered by code (rows
// of one code under different mix numbers by their stored msx). Throws DbException.
std::vector<MixDesign> readPlantMixDesigns(const db::Connection& connection, const RunState& state);
// The mix set: the plant's designs whose msx equals `mixNumber` numerically, by code.
std::vector<MixDesign> readMixSet(const db::Connection& connection, const RunState& state, int mixNumber);

// The two reads above with their statement prepared once and run again at every call, for
// a caller that reads the designs over and over (the print pipeline, for every batch line).
// Every call reads the table anew.
class MixDesignReads {
public:
    explicit MixDesignReads(const db::Connection& connection);
    std::vector<MixDesign> plantDesigns(const RunState& state);
    std::vector<MixDesign> mixSet(const RunState& state, int mixNumber);

private:
    PlantQuery m_designs;
};

// The design a batch of mix code `code` is made to: the first design of the set with that
// code, else the first design of the set (the lowest code); none for an empty set.
std::optional<MixDesign> findDesign(std::span<const MixDesign> mixSet, int code);
// Whether the set holds a design of that code (the duplicate test before an add).
bool containsCode(std::span<const MixDesign> mixSet, int code);

// The editor's writes. Each returns the failure, or nothing when the statement ran. Only
// the run's corporation and plant are touched.
//
// Add: a new row under storedMixNumber(mixNumber) with the code, the size, strength and
// slump and every quantity except g19, which the editor has no box for and which the
// table defaults to 0. A design of the same code and mix text is refused by the table's key.
[[nodiscard]] std::optional<db::DbError> addMixDesign(const db::Connection& connection, const RunState& state,
                                                      int mixNumber, const MixDesign& design);
// Change: every added column except the keys, on the rows of design.code whose msx equals
// `mixNumber` numerically. Matching no row is no failure.
[[nodiscard]] std::optional<db::DbError> changeMixDesign(const db::Connection& connection,
                                                         const RunState& state, int mixNumber,
                                                         const MixDesign& design);
// Delete: the rows of `code` whose msx equals `mixNumber` numerically.
[[nodiscard]] std::optional<db::DbError> deleteMixDesign(const db::Connection& connection,
                                                         const RunState& state, int mixNumber, int code);

// The columns the editor writes besides the keys, with the design's values, for the
// change log.
QList<std::pair<QString, QVariant>> editedDesignValues(const MixDesign& design);

// Local mix files: "mdesign" and the mix number (mdesign1 … mdesign9), one record per mix
// code, no key or mix number fields (the file name gives the mix number).
QString mixFileName(int mixNumber);
std::vector<localtable::Field> mixFileFields();
// The records of a mix file for `designs`, in the order given. W/C% is the water over the
// cement, S/A% the sand over sand and aggregate, both by mass.
localtable::TableData mixFileRows(std::span<const MixDesign> designs);
// Writes, into `folder` (made when missing), the mix file of every mix number 1 … 9 that
// has designs, each in code order, replacing an existing file.
void writeMixFiles(const QString& folder, std::span<const MixDesign> designs);

// The local mix design table: the server table's columns, opened as "mdesign" among the
// local work tables.
inline const QString kMixDesignTable = QStringLiteral("시방배합");
std::vector<localtable::Field> mixDesignTableFields();
localtable::TableData mixDesignTableRows(std::span<const MixDesign> designs);

} // namespace tovrel
