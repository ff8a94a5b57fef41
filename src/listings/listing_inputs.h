#pragma once

#include "shell/plant_tables.h"

#include <QDate>
#include <vector>

namespace tovrel::listings {

// One record of the local mix file: the design amounts per m³ the synthesized listing uses.
struct MixFileRow {
    double code = 0;
    double g25 = 0, g40 = 0, sand = 0, sand2 = 0;
    double cement = 0, cement2 = 0, cement3 = 0;
    double water = 0, water2 = 0;
    double adm = 0, adm1 = 0, adm2 = 0, adm3 = 0;
};

// What both listings work with beside the day's records: the listing date, the unit's
// tolerance settings (lines per page, tolerances, increments) and plant parameters (the
// first record's settings, every record as a time band), and the records of the mix file
// of the current mix number.
struct ListingInputs {
    QDate date;
    RandRow rand;
    PpSettings pp;
    std::vector<TimeBandRow> bands;
    std::vector<MixFileRow> mixFile;
};

} // namespace tovrel::listings
