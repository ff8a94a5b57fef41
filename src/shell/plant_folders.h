#pragma once

#include "shell/run_state.h"

#include <QString>

namespace tovrel {

// The station's super-print data folder, where the pipeline appends the day capture files
// of the plant printer and the totals screen keeps its work files: "C:\" + the installation
// folder of config.sup + "tovrel\data" + its panel digit + "\" (a Windows path; the drive
// map makes it local). It is taken from config.sup's own fields, never from `def_dir`: the
// plant-room station replaces `def_dir` at start with its shared plant folder, and the
// folder must stay the one the pipeline, the totals screen and the command line all use.
inline QString superPrintDataFolder(const ConfigSupFields& config) {
    const QString installation = config.def_dir.trimmed();
    return QStringLiteral("C:\\") + (installation.isEmpty() ? QString() : installation + u'\\') +
           QStringLiteral("tovrel\\data") + config.bpan.trimmed() + u'\\';
}
inline QString superPrintDataFolder(const RunState& state) {
    return superPrintDataFolder(state.config);
}

} // namespace tovrel
