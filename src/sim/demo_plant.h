#pragma once

#include <QList>
#include <QString>

#include <array>
#include <cstddef>

namespace tovrel::sim {

// The materials the demo plant weighs, in the order of every quantity array below.
enum Material : std::size_t { G1, G2, S1, S2, C1, C2, C3, W1, W2, AD1, AD2, MaterialCount };
using Quantities = std::array<double, MaterialCount>;

// One specified mix: kilograms per cubic metre of concrete.
struct MixDesign {
    QString msx; // mix set, three characters
    int code = 0;
    int gmax = 0;     // maximum aggregate size, mm (0 for mortar)
    int strength = 0; // MPa
    int slumpCm = 0;
    Quantities perM3{};

    bool isMortar() const { return gmax == 0; }
    // As the panel names the mix ("2524150", "MORTAR") and as the batch records carry it
    // ("25-024-150", "MO-000-000").
    QString panelItemName() const;
    QString typeText() const;
    // Share of the water that is reclaimed water (W2), percent with one decimal.
    double reclaimedWaterRatio() const;
};

// One row of a unit's time bands: from `time` (HHMM) to the next row's time.
struct TimeBand {
    QString time;
    double smg1, smg2, sms1, sms2;         // surface moisture, percent
    double ejg1s1, ejg1s2, ejg2s1, ejg2s2; // share of the G1/G2 bin that is sand S1/S2
    double ejs1g1, ejs1g2, ejs2g1, ejs2g2; // share of the S1/S2 bin that is gravel G1/G2
    double hoy1;                           // sludge ratio, percent
};

struct Site {
    QString code; // four digits
    int mixCode;  // the mix the site mostly orders
};

struct Customer {
    QString name;
    QList<Site> sites;
};

// The current mix set of both units; the designs of mix set "002" are on file only.
inline const QString kCurrentMixSet = QStringLiteral("001");
inline constexpr int kTruckCount = 36;

const QList<MixDesign>& mixDesigns();
const MixDesign& mixDesign(int code); // in the current mix set
const QList<TimeBand>& timeBands(int unit);
// The band of a batch time; batches run between 07:00 and 18:00, always inside a band.
const TimeBand& timeBandAt(int unit, int hhmm);
const QList<Customer>& customers();

} // namespace tovrel::sim
