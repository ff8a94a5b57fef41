#pragma once

#include "platform/db/connections.h"
#include "shell/mix_designs.h"

#include <QString>
#include <optional>
#include <vector>

namespace tovrel {
struct RunState;
}

namespace tovrel::qc {

// The mix set the unit works to now (the current mix number of its pp row), for the
// design lines of the trucks chart; the failure's text when it cannot be read.
struct ChartMixSet {
    std::vector<MixDesign> designs;
    std::optional<QString> failure;
};
ChartMixSet readChartMixSet(const db::Connection& qc, const RunState& state);

} // namespace tovrel::qc
