#pragma once

#include "sim/production.h"

#include <QDate>
#include <QString>

#include <cstdint>

namespace tovrel::sim {

// Ten years of production: more than any plant's history a demonstration needs, and still
// a folder of a few hundred megabytes made in minutes.
inline constexpr int kMostDemoDays = 3660;

struct DemoOptions {
    QString workdir;
    int days = 30;          // production days up to and including `today`
    std::uint64_t seed = 1; // the same options give byte-identical databases
    QDate today;            // empty: the current date
    ProductionOptions production;
    bool writtenCopy = false; // the silo's written-data copy filled as years of saves leave it
};

// A large plant for the benchmarks: five years up to `today` of both units, 420 to 460
// batches a weekday (about 250,000 truck loads per unit), with the written-data copy of
// every truck load.
DemoOptions largePlantOptions(const QString& workdir, const QDate& today);

// Makes a working folder for the embedded station: its folders, the SQLite databases of the
// QC, silo and both panel servers filled with a plausible two-unit plant and its production,
// and the station's files (config.sup, SampleApp.ini, tovrel.ini). The folder must be new or
// empty. Throws std::runtime_error saying what failed.
void makeDemoFolder(const DemoOptions& options);

} // namespace tovrel::sim
