/*
 * Holds the demo plant's fixed master data: the mixes, the moisture bands of each unit and the
 * customers with their sites. Each list is a function-local static, built on first use and never
 * changed, so references into it stay valid while the program runs. The two lookups, mixDesign and
 * timeBandAt, search these lists and throw std::logic_error when nothing fits, treating that as a
 * mistake in the calling code.
 */
#include "sim/demo_plant.h"

#include <cmath>
#include <stdexcept>

namespace tovrel::sim {

// Zero padding fixes the widths at 2, 2 and 3 digits, and the slump goes from centimetres to
// millimetres: 25, 18 and 12 give "2518120".
QString MixDesign::panelItemName() const {
    if (isMortar()) return QStringLiteral("MORTAR");
    return QStringLiteral("%1%2%3")
        .arg(gmax, 2, 10, QLatin1Char('0'))
        .arg(strength, 2, 10, QLatin1Char('0'))
        .arg(slumpCm * 10, 3, 10, QLatin1Char('0'));
}

// Strength takes three digits here, against two in panelItemName, so the same mix reads
// "25-018-120".
QString MixDesign::typeText() const {
    if (isMortar()) return QStringLiteral("MO-000-000");
    return QStringLiteral("%1-%2-%3")
        .arg(gmax, 2, 10, QLatin1Char('0'))
        .arg(strength, 3, 10, QLatin1Char('0'))
        .arg(slumpCm * 10, 3, 10, QLatin1Char('0'));
}

// Scaling to per mille before rounding leaves one decimal: mix 1 has 25 of 170 kg, 147.06 rounds
// to 147, and the result is 14.7. A mix without water gives 0 instead of a division by zero.
double MixDesign::reclaimedWaterRatio() const {
    const double water = perM3[W1] + perM3[W2];
    return water > 0 ? std::round(perM3[W2] / water * 1000.0) / 10.0 : 0.0;
}

// A code is unique only within its mix set: code 3 stands in both sets, so a search must compare
// msx too. The quantities follow the order of Material.
const QList<MixDesign>& mixDesigns() {
    //                                                 G1   G2   S1    S2   C1   C2  C3  W1   W2  AD1   AD2
    static const QList<MixDesign> designs{
        {kCurrentMixSet, 1, 25, 18, 12, {700, 250, 560, 240, 210, 45, 0, 145, 25, 1.80, 0}},
        {kCurrentMixSet, 2, 25, 21, 15, {680, 245, 570, 245, 240, 50, 0, 147, 25, 2.10, 0}},
        {kCurrentMixSet, 3, 25, 24, 15, {660, 240, 580, 250, 265, 55, 0, 145, 25, 2.50, 0}},
        {kCurrentMixSet, 4, 25, 27, 15, {650, 235, 565, 245, 290, 60, 0, 147, 25, 2.85, 0}},
        {kCurrentMixSet, 5, 25, 30, 18, {630, 230, 560, 240, 310, 60, 50, 150, 25, 3.40, 0.35}},
        {kCurrentMixSet, 9, 0, 0, 0, {0, 0, 1150, 300, 380, 0, 0, 230, 30, 1.90, 0}},
        // The winter variant of 25-24-150, kept in the second mix set.
        {QStringLiteral("002"), 3, 25, 24, 15, {650, 235, 570, 245, 290, 60, 0, 148, 25, 2.70, 0}},
    };
    return designs;
}

const MixDesign& mixDesign(int code) {
    for (const MixDesign& design : mixDesigns())
        if (design.msx == kCurrentMixSet && design.code == code) return design;
    throw std::logic_error("no such mix in the current mix set");
}

// The "2400" row repeats the "0000" values and closes the last band; timeBandAt reads its time but
// never returns it. Any unit other than 1 gets the bands of unit 2.
const QList<TimeBand>& timeBands(int unit) {
    // Night and morning aggregates are wetter; unit 2 draws from the wetter stockpile side.
    static const QList<TimeBand> unit1{
        {"0000", 0.8, 0.7, 5.2, 3.4, 2.5, 0.5, 0.5, 1.5, 1.0, 0.3, 0.3, 2.0, 2.5},
        {"0600", 0.7, 0.6, 4.8, 3.2, 2.5, 0.5, 0.5, 1.5, 1.0, 0.3, 0.3, 2.0, 2.5},
        {"1200", 0.5, 0.4, 4.2, 2.8, 2.0, 0.5, 0.5, 1.5, 1.0, 0.3, 0.3, 2.0, 2.0},
        {"1800", 0.6, 0.5, 4.5, 3.0, 2.0, 0.5, 0.5, 1.5, 1.0, 0.3, 0.3, 2.0, 2.0},
        {"2400", 0.8, 0.7, 5.2, 3.4, 2.5, 0.5, 0.5, 1.5, 1.0, 0.3, 0.3, 2.0, 2.5},
    };
    static const QList<TimeBand> unit2{
        {"0000", 1.0, 0.8, 5.5, 3.6, 3.0, 0.5, 0.5, 2.0, 1.2, 0.4, 0.4, 2.5, 3.0},
        {"0600", 0.9, 0.7, 5.0, 3.4, 3.0, 0.5, 0.5, 2.0, 1.2, 0.4, 0.4, 2.5, 3.0},
        {"1200", 0.6, 0.5, 4.4, 3.0, 2.5, 0.5, 0.5, 2.0, 1.2, 0.4, 0.4, 2.5, 2.5},
        {"1800", 0.7, 0.6, 4.7, 3.2, 2.5, 0.5, 0.5, 2.0, 1.2, 0.4, 0.4, 2.5, 2.5},
        {"2400", 1.0, 0.8, 5.5, 3.6, 3.0, 0.5, 0.5, 2.0, 1.2, 0.4, 0.4, 2.5, 3.0},
    };
    return unit == 1 ? unit1 : unit2;
}

// Takes the time as hour times 100 plus minute and treats bands as half-open: 1159 falls in "0600"
// and 1200 in "1200". A value below 0 or from 2400 up matches no band and throws.
const TimeBand& timeBandAt(int unit, int hhmm) {
    const QList<TimeBand>& bands = timeBands(unit);
    for (qsizetype i = 0; i + 1 < bands.size(); ++i)
        if (hhmm >= bands[i].time.toInt() && hhmm < bands[i + 1].time.toInt()) return bands[i];
    throw std::logic_error("batch time outside the time bands");
}

// Each site's mix code exists in the current mix set; mixDesign would throw for one that does not.
const QList<Customer>& customers() {
    // Names of our own invention.
    static const QList<Customer> list{
        {QStringLiteral("가람누리건설(주)"), {{"1021", 3}, {"1022", 4}}},
        {QStringLiteral("새벽들토건"), {{"1035", 2}}},
        {QStringLiteral("솔빛마루건설"), {{"1102", 3}, {"1103", 5}}},
        {QStringLiteral("온누리터개발"), {{"1147", 1}}},
        {QStringLiteral("다온길종합건설"), {{"1210", 4}, {"1211", 3}}},
        {QStringLiteral("하늬바람주택"), {{"1256", 2}}},
        {QStringLiteral("여울목산업"), {{"1304", 3}, {"1305", 9}}},
        {QStringLiteral("미리내토목(주)"), {{"1388", 5}}},
    };
    return list;
}

} // namespace tovrel::sim
