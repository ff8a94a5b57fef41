#include "listings/sup_amounts.h"

#include "platform/text/number_field.h"
#include "printpipe/bin_matrix.h"
#include "printpipe/f_rand.h"
#include "shell/time_band.h"

#include <variant>

namespace tovrel::listings {
namespace {

using printpipe::BinAmounts;
using printpipe::CorrectionReadings;

CorrectionReadings readingsOf(const TimeBandRow& b) {
    CorrectionReadings r;
    r.smg1 = b.smg1, r.smg2 = b.smg2, r.sms1 = b.sms1, r.sms2 = b.sms2; // gravel 3 and 4 stay dry
    r.ejs1g1 = b.ejs1g1, r.ejs1g2 = b.ejs1g2, r.ejs1g3 = b.ejs1g3, r.ejs1g4 = b.ejs1g4;
    r.ejs2g1 = b.ejs2g1, r.ejs2g2 = b.ejs2g2, r.ejs2g3 = b.ejs2g3, r.ejs2g4 = b.ejs2g4;
    r.ejg1s1 = b.ejg1s1, r.ejg1s2 = b.ejg1s2, r.ejg2s1 = b.ejg2s1, r.ejg2s2 = b.ejg2s2;
    r.ejg3s1 = b.ejg3s1, r.ejg3s2 = b.ejg3s2, r.ejg4s1 = b.ejg4s1, r.ejg4s2 = b.ejg4s2;
    return r;
}

std::optional<TimeBandRow> bandOf(const std::vector<TimeBandRow>& bands, std::span<const int> starts,
                                  const QString& time) {
    // The key is the hour in characters 1–2 and the minutes in 4–5 of the stored time.
    const QString key = time.mid(0, 2) + time.mid(3, 2);
    if (const auto found = findTimeBand(starts, hhmmValue(key))) return bands[*found];
    return std::nullopt;
}

struct Waters {
    double w1 = 0, w2 = 0;
};

// The mixing waters after the aggregates' surface water H is taken off.
Waters correctedWaters(const MixFileRow& d, const PpSettings& pp, double h) {
    // With QC each water has its own design amount. Otherwise d.water is split by lq1 and lq2: 180
    // with 60 and 40 gives 108 and 72. Two zero shares give 0 instead of a division by zero.
    const bool qc = pp.wqc.trimmed() == u"QC";
    const double design1 = qc ? d.water : (pp.lq1 + pp.lq2 == 0 ? 0 : d.water * pp.lq1 / (pp.lq1 + pp.lq2));
    const double design2 = qc ? d.water2 : (pp.lq1 + pp.lq2 == 0 ? 0 : d.water * pp.lq2 / (pp.lq1 + pp.lq2));
    const double total = qc ? d.water + d.water2 : d.water;
    const double ratio1 = qc ? d.water : pp.lq1;
    const double ratio2 = qc ? d.water2 : pp.lq2;
    if (pp.w1w2 == u"W1/W2") {
        if (ratio1 + ratio2 == 0) return {};
        // With a total of 180, h 20 and shares of 60 and 40, 160 is left and the waters are 96 and
        // 64.
        const double available = total - h;
        return {roundHalfAway(available * ratio1 / (ratio1 + ratio2), 1),
                roundHalfAway(available * ratio2 / (ratio1 + ratio2), 1)};
    }
    // This setting is compared with its three trailing blanks, unlike wqc, which is trimmed. H
    // comes off the second water here only when both waters exist; a single water takes H in the
    // lines below.
    if (pp.w1w2 == u"W2   " && design1 != 0 && design2 != 0) return {design1, design2 - h};
    if (design1 != 0) return {design1 - h, design2};
    if (design2 != 0) return {0, design2 - h};
    return {};
}

} // namespace

MixFileRow designFor(const std::vector<MixFileRow>& mixFile, double sno) {
    for (const MixFileRow& row : mixFile)
        if (row.code == sno) return row;
    return mixFile.empty() ? MixFileRow{} : mixFile.front();
}

std::vector<int> bandStarts(const std::vector<TimeBandRow>& bands) {
    std::vector<int> starts;
    starts.reserve(bands.size());
    for (const TimeBandRow& band : bands)
        starts.push_back(hhmmValue(band.time));
    return starts;
}

SupBatch supBatch(const DayBatchRecord& record, const ListingInputs& inputs, std::span<const int> starts,
                  Random& random) {
    SupBatch batch;
    CorrectionReadings readings;
    if (const auto band = bandOf(inputs.bands, starts, record.time)) {
        readings = readingsOf(*band);
        batch.mg1 = band->smg1, batch.mg2 = band->smg2, batch.ms1 = band->sms1, batch.ms2 = band->sms2;
        batch.tg1 = band->ejg1s1, batch.tg2 = band->ejg2s2, batch.rs1 = band->ejs1g1,
        batch.rs2 = band->ejs2g2;
    }
    const MixFileRow d = designFor(inputs.mixFile, record.sno);

    // The bins G1–G4, S1, S2; a third sand bin holds nothing and adds nothing.
    const BinAmounts design{d.g25, d.g40, 0, 0, d.sand, d.sand2};
    BinAmounts dry = design;
    const auto solved = printpipe::solveBins(printpipe::binMatrix(readings, design), design);
    if (const auto* x = std::get_if<BinAmounts>(&solved))
        for (size_t bin = 0; bin < dry.size(); ++bin)
            dry[bin] = 100 * (*x)[bin];
    const BinAmounts moisture{readings.smg1, readings.smg2, 0, 0, readings.sms1, readings.sms2};
    BinAmounts corrected{};
    double surfaceWater = 0;
    for (size_t bin = 0; bin < dry.size(); ++bin) {
        const double dryAmount = roundHalfAway(dry[bin], 1);
        const double h = dryAmount * moisture[bin] / 100;
        surfaceWater += h;
        corrected[bin] = roundHalfAway(dryAmount + roundHalfAway(h, 1), 0);
    }
    const Waters waters = correctedWaters(d, inputs.pp, roundHalfAway(surfaceWater, 1));

    ListedAmounts& p = batch.perM3;
    p.g1 = corrected[0], p.g2 = corrected[1], p.g3 = corrected[2], p.s1 = corrected[4], p.s2 = corrected[5];
    p.c1 = d.cement, p.c2 = d.cement2, p.c3 = d.cement3;
    p.w1 = waters.w1, p.w2 = waters.w2;
    p.ad1 = d.adm, p.ad2 = d.adm1, p.ad3 = d.adm2, p.ad4 = d.adm3;

    const Tolerances& t = inputs.rand.tolerances;
    const Increments& k = inputs.rand.increments;
    const auto draw = [&](double perM3, double tolerance, double increment, int decimals) {
        return printpipe::F_RAND(perM3, record.m3, tolerance, increment, decimals, random, true);
    };
    ListedAmounts& a = batch.drawn;
    a.m3 = record.m3;
    a.g1 = draw(p.g1, t.g1, k.eg1, 0);
    a.g2 = draw(p.g2, t.g2, k.eg2, 0);
    a.g3 = draw(p.g3, t.g3, k.eg3, 0);
    draw(corrected[3], t.g4, k.eg4, 0); // G4: drawn in its turn, not listed
    a.s1 = draw(p.s1, t.s1, k.es1, 0);
    a.s2 = draw(p.s2, t.s2, k.es2, 0);
    draw(0, t.s3, k.es3, 0); // S3
    a.c1 = draw(p.c1, t.c1, k.ec1, 0);
    a.c2 = draw(p.c2, t.c2, k.ec2, 0);
    a.c3 = draw(p.c3, t.c3, k.ec3, 0);
    a.w1 = draw(p.w1, t.w1, k.ew1, 1);
    a.w2 = draw(p.w2, t.w2, k.ew2, 1);
    a.ad1 = draw(p.ad1, t.ad1, k.ead1, 2);
    a.ad2 = draw(p.ad2, t.ad2, k.ead2, 2);
    a.ad3 = draw(p.ad3, t.ad3, k.ead3, 2);
    a.ad4 = draw(p.ad4, t.ad4, k.ead4, 2);
    return batch;
}

ListedAmounts supSetSums(const ListedAmounts& p, double truckM3) {
    // Rounding comes before the multiplication: 888.4 to whole kg for 6 m³ gives 888 × 6 = 5328,
    // not 5330.4.
    const auto times = [truckM3](double perM3, int decimals) {
        return roundHalfAway(perM3, decimals) * truckM3;
    };
    ListedAmounts s;
    s.m3 = truckM3;
    s.g1 = times(p.g1, 0), s.g2 = times(p.g2, 0), s.g3 = times(p.g3, 0), s.s1 = times(p.s1, 0),
    s.s2 = times(p.s2, 0);
    s.c1 = times(p.c1, 0), s.c2 = times(p.c2, 0), s.c3 = times(p.c3, 1);
    s.w1 = times(p.w1, 1), s.w2 = times(p.w2, 1);
    s.ad1 = times(p.ad1, 2), s.ad2 = times(p.ad2, 2), s.ad3 = times(p.ad3, 2), s.ad4 = times(p.ad4, 2);
    return s;
}

} // namespace tovrel::listings
