/*
 * Gathers the database rows that steer the pipeline into one `PipelineSettings` and converts them
 * to the forms the calculations take. The print mode is read on its own and handed to `settings`,
 * which loads tolerances, time bands and the mix set. `bandFor` and `designFor` then pick from the
 * loaded rows by batch time and mix code.
 */
#include "printpipe/pipeline_settings.h"

#include "shell/run_state.h"
#include "shell/time_band.h"

#include <cmath>

namespace tovrel::printpipe {

PipelineSettingsReads::PipelineSettingsReads(const db::Connection& connection)
    : m_unit1(connection, 1), m_designs(connection) {}

PrintMode PipelineSettingsReads::printMode(const RunState& state) {
    const std::optional<EtcRow> etc = m_unit1.etc(state);
    // Without a row the mode is Actual.
    return etc && printsSynthesized(etc->prt) ? PrintMode::Synthesized : PrintMode::Actual;
}

PipelineSettings PipelineSettingsReads::settings(const RunState& state, PrintMode mode) {
    PipelineSettings settings;
    settings.mode = mode;
    // Without a row the tolerances keep the defaults of `PipelineSettings`.
    if (const std::optional<RandRow> rand = m_unit1.rand(state))
        settings.tolerances = toleranceSettings(*rand);
    PpRows pp = m_unit1.pp(state);
    settings.bands = std::move(pp.bands);
    settings.msx = pp.settings ? pp.settings->sx : QString();
    // The mix number comes from the row just read, so `pp` must be loaded first; without its
    // settings row, number 0 is asked for.
    settings.mixSet = m_designs.mixSet(state, pp.settings ? pp.settings->mixNumber() : 0);
    return settings;
}

ToleranceSettings toleranceSettings(const RandRow& row) {
    const Tolerances& t = row.tolerances;
    const Increments& k = row.increments;
    ToleranceSettings s;
    // Both lists go by position and must follow the order of `Material`, G1 to AD5. Two swapped
    // entries would still compile and give one material the figure of another.
    s.tolerance.values = {t.g1, t.g2, t.g3, t.g4,  t.s1,  t.s2,  t.c1,  t.c2,
                          t.c3, t.w1, t.w2, t.ad1, t.ad2, t.ad3, t.ad4, t.ad5};
    s.increment.values = {k.eg1, k.eg2, k.eg3, k.eg4,  k.es1,  k.es2,  k.ec1,  k.ec2,
                          k.ec3, k.ew1, k.ew2, k.ead1, k.ead2, k.ead3, k.ead4, k.ead5};
    return s;
}

CorrectionReadings bandReadings(const TimeBandRow& b) {
    CorrectionReadings r;
    r.smg1 = b.smg1, r.smg2 = b.smg2, r.smg3 = b.smg3, r.smg4 = b.smg4;
    r.sms1 = b.sms1, r.sms2 = b.sms2;
    r.ejs1g1 = b.ejs1g1, r.ejs1g2 = b.ejs1g2, r.ejs1g3 = b.ejs1g3, r.ejs1g4 = b.ejs1g4;
    r.ejs2g1 = b.ejs2g1, r.ejs2g2 = b.ejs2g2, r.ejs2g3 = b.ejs2g3, r.ejs2g4 = b.ejs2g4;
    r.ejg1s1 = b.ejg1s1, r.ejg1s2 = b.ejg1s2, r.ejg2s1 = b.ejg2s1, r.ejg2s2 = b.ejg2s2;
    r.ejg3s1 = b.ejg3s1, r.ejg3s2 = b.ejg3s2, r.ejg4s1 = b.ejg4s1, r.ejg4s2 = b.ejg4s2;
    r.hoy1 = b.hoy1;
    return r;
}

std::optional<CorrectionReadings> bandFor(const std::vector<TimeBandRow>& bands, const QString& hhmm) {
    QStringList times;
    for (const TimeBandRow& band : bands)
        times << band.time;
    // `times` was filled in the order of `bands`, so the index found in one is valid for the
    // other.
    const std::optional<std::size_t> found = findTimeBand(times, hhmm);
    if (!found) return std::nullopt;
    return bandReadings(bands[*found]);
}

DesignAmounts designFor(const std::vector<MixDesign>& mixSet, double sno) {
    // The code is read from the panel as a decimal number and matched as the nearest whole one:
    // 24.6 looks for 25. A code not in the set gives a design of zeros.
    const std::optional<MixDesign> found = findDesign(mixSet, static_cast<int>(std::lround(sno)));
    if (!found) return {};
    const MixDesign& d = *found;
    // Filled by position, so the order must stay that of the fields in `DesignAmounts`.
    return {d.g25,     d.g40,   d.g19,    d.g13, d.sand, d.sand2, d.cement, d.cement2,
            d.cement3, d.water, d.water2, d.adm, d.adm1, d.adm2,  d.adm3,   d.adm4};
}

} // namespace tovrel::printpipe
