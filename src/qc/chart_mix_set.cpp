/*
 * Reads the mix designs for the chart's design lines. The mix number comes from the unit's pp
 * settings, or from state.i_msx when there are none. A closed connection or a DbException is
 * returned as failure text beside an empty design list.
 */
#include "qc/chart_mix_set.h"

#include "platform/db/db_error.h"
#include "shell/plant_tables.h"
#include "shell/run_state.h"

namespace tovrel::qc {

ChartMixSet readChartMixSet(const db::Connection& qc, const RunState& state) {
    if (!qc.isOpen())
        return {{}, QStringLiteral("QC 데이터베이스에 연결되어 있지 않아 배합 기준선을 그릴 수 없습니다.")};
    try {
        const std::optional<PpSettings> settings = readPpSettings(qc, state, state.v_bp);
        const int mixNumber = settings ? settings->mixNumber() : state.i_msx;
        return {readMixSet(qc, state, mixNumber), std::nullopt};
    } catch (const db::DbException& e) {
        return {
            {},
            QStringLiteral("배합을 읽지 못해 배합 기준선을 그릴 수 없습니다: %1").arg(e.error().summary())};
    }
}

} // namespace tovrel::qc
