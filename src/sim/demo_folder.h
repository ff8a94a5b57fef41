#pragma once

#include "sim/production.h"

#include <QDate>
#include <QString>

#include <cstdint>

namespace tovrel::sim {

struct DemoOptions {
    QString workdir;
    int days = 30;          // production days up to and including `today`
    std::uint64_t seed = 1; // the same options give byte-identical databases
    QDate today;            // empty: the current date
    ProductionOptions production;
};

// Makes a working folder for the embedded station: its folders, the SQLite databases of the
// QC, silo and both panel servers filled with a plausible two-unit plant and its production,
// and the station's files (config.sup, SampleApp.ini, tovrel.ini). The folder must be new or
// empty. Throws std::runtime_error saying what failed.
void makeDemoFolder(const DemoOptions& options);

} // namespace tovrel::sim
