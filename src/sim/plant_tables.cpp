/*
 * Fills the setup tables of the QC database: material names, mix designs and, for each unit, time
 * bands, tolerances and print mode. writePlantTables is the entry and expects the tables to exist
 * already. Rows are lists of column name and value joined with +, so a helper can supply part of a
 * row, as plantKey does for every table here except headers. The mixes and bands come from the
 * same lists that the lookups in the demo plant search, which keeps the tables in step with them.
 */
#include "sim/plant_tables.h"

#include "shell/run_state.h"
#include "sim/demo_plant.h"
#include "sim/sqlite_file.h"

namespace tovrel::sim {

namespace {

NamedValues plantKey() {
    // A default-constructed run state supplies the two codes, so the rows carry the same key as a
    // station running on those defaults.
    const RunState plant;
    return {{"법인코드", plant.V_법인코드}, {"공장코드", plant.V_공장코드}};
}

// `count` numbered columns of one value: stem1, stem2 ...
NamedValues numbered(const QString& stem, int count, const QVariant& value) {
    // numbered("s", 3, 3.0) yields s1, s2 and s3, each 3.0; a count of 0 yields an empty list that
    // can still be joined.
    NamedValues values;
    for (int i = 1; i <= count; ++i)
        values.append({stem + QString::number(i), value});
    return values;
}

void writeHeaders(SqliteFile& qc) {
    // A single row without the plant key. AD3 and AD4 get labels only, as Material ends at AD2.
    insertRow(qc, "headers",
              {{"g1", "굵은골재25"},
               {"g2", "굵은골재13"},
               {"s1", "세척사"},
               {"s2", "부순모래"},
               {"w1", "지하수"},
               {"w2", "회수수"},
               {"c1", "보통시멘트"},
               {"c2", "고로슬래그"},
               {"c3", "플라이애시"},
               {"ad1", "감수제"},
               {"ad2", "고성능감수제"},
               {"ad3", "AD3"},
               {"ad4", "AD4"},
               {"spare1", "예상슬럼프1"},
               {"spare2", "예상슬럼프2"},
               {"spare3", "예상슬럼프3"},
               {"spare4", "비고"},
               {"s1m", 2.60},
               {"s2m", 2.58},
               {"g1m", 2.65},
               {"g2m", 2.65},
               {"g3m", 2.65},
               {"g4m", 0},
               {"s3m", 0},
               {"s4m", 0}});
}

void writeMixDesigns(SqliteFile& qc) {
    for (const MixDesign& mix : mixDesigns()) {
        // The column names differ from the material names, so the pairing below is what counts:
        // g25 takes G1, g40 takes G2, adm takes AD1 and adm1 takes AD2. Both mix sets are written,
        // and msx tells apart the two rows with code 3. For mix 9, gol1 is 30 of 260 kg, which
        // gives 11.5.
        const Quantities& q = mix.perM3;
        insertRow(qc, "mdesign",
                  plantKey() + NamedValues{{"msx", mix.msx},
                                           {"code", mix.code},
                                           {"gmax", mix.gmax},
                                           {"hcgd", mix.strength},
                                           {"slmp", mix.slumpCm},
                                           {"g25", q[G1]},
                                           {"g40", q[G2]},
                                           {"sand", q[S1]},
                                           {"sand2", q[S2]},
                                           {"cement", q[C1]},
                                           {"cement2", q[C2]},
                                           {"cement3", q[C3]},
                                           {"water", q[W1]},
                                           {"water2", q[W2]},
                                           {"adm", q[AD1]},
                                           {"adm1", q[AD2]},
                                           {"gol1", mix.reclaimedWaterRatio()}});
    }
}

// The unit's current mix number and water settings, held by the first time band.
NamedValues unitSettings() {
    // The number is stored without its leading zeros, "001" becoming "1", while mdesign keeps the
    // three characters in msx. None of these column names occurs in a band's own columns, so both
    // lists can go into one insert.
    return NamedValues{{"sx", QString::number(kCurrentMixSet.toInt())},
                       {"wqc", "QC"},
                       {"w1w2", "W1/W2"},
                       {"lq1", 85},
                       {"lq2", 15},
                       {"wchk", "0"},
                       {"spc_time", "47"},
                       {"g1", 10},
                       {"g2", 10},
                       {"sand", 12},
                       {"sand2", 12},
                       {"cement", 8},
                       {"cement2", 8},
                       {"cement3", 8},
                       {"water", 5},
                       {"water2", 5},
                       {"adm", 3},
                       {"adm1", 3}};
}

void writeTimeBands(SqliteFile& qc, int unit) {
    // Five rows are written for a unit, including the closing "2400" row. Only the first, "0000",
    // carries the unit settings, so the order of timeBands decides which row holds them.
    bool first = true;
    for (const TimeBand& b : timeBands(unit)) {
        NamedValues row =
            plantKey() + NamedValues{{"time", b.time},     {"smg1", b.smg1},     {"smg2", b.smg2},
                                     {"sms1", b.sms1},     {"sms2", b.sms2},     {"ejg1s1", b.ejg1s1},
                                     {"ejg1s2", b.ejg1s2}, {"ejg2s1", b.ejg2s1}, {"ejg2s2", b.ejg2s2},
                                     {"ejs1g1", b.ejs1g1}, {"ejs1g2", b.ejs1g2}, {"ejs2g1", b.ejs2g1},
                                     {"ejs2g2", b.ejs2g2}, {"hoy1", b.hoy1}};
        // The plant weighs no G3, G4 or S3: their moistures and shares are 0.
        for (const char* unused :
             {"smg3", "smg4", "sms3", "ejg1s3", "ejg2s3", "ejg3s1", "ejg3s2", "ejg4s1", "ejg4s2", "ejs1g3",
              "ejs1g4", "ejs2g3", "ejs2g4", "ejs3g1", "ejs3g2", "ejs3g3", "hoy2"})
            row.append({QString::fromLatin1(unused), 0});
        // Joined before the insert because the settings share the band's row rather than having
        // one of their own.
        if (first) row += unitSettings();
        first = false;
        insertRow(qc, QStringLiteral("pp%1").arg(unit), row);
    }
}

// Tolerances in percent and the last-digit increments of the synthesized values.
void writeTolerances(SqliteFile& qc, int unit) {
    // The table has more places than the plant has materials, for example g1 to g5 against two
    // gravels, and every place of a group gets the same value. The stems with a leading e name
    // separate columns, eg1 beside g1, and must match the names in the schema.
    insertRow(qc, QStringLiteral("rand%1").arg(unit),
              plantKey() + numbered("g", 5, 3.0) + numbered("s", 3, 3.0) + numbered("c", 3, 1.0) +
                  numbered("w", 2, 1.0) + numbered("ad", 5, 3.0) + numbered("eg", 5, 5.0) +
                  numbered("es", 3, 5.0) + numbered("ec", 3, 1.0) + numbered("ew", 2, 1.0) +
                  numbered("ead", 5, 0.01) + NamedValues{{"kan", 50}, {"bno", 1}});
}

void writePrintMode(SqliteFile& qc, int unit) {
    insertRow(qc, QStringLiteral("etc%1").arg(unit),
              plantKey() + NamedValues{{"prt", 1}, {"admult", 1}, {"admult1", 1}});
}

} // namespace

// Writes no transaction of its own; makeDemoFolder calls it after creating the schema and opening
// the transaction on this database.
void writePlantTables(SqliteFile& qc) {
    writeHeaders(qc);
    writeMixDesigns(qc);
    // The unit number selects the tables: pp1, rand1 and etc1, then pp2, rand2 and etc2. The two
    // units differ only in their time bands; settings, tolerances and print mode are the same.
    for (const int unit : {1, 2}) {
        writeTimeBands(qc, unit);
        writeTolerances(qc, unit);
        writePrintMode(qc, unit);
    }
}

} // namespace tovrel::sim
