#pragma once

#include "shell/run_state.h"

#include <QString>

namespace tovrel {

// The station's super-print data folder, where the day capture files of the plant printer
// and the totals screen's work files lie: "C:\" + the installation folder + "tovrel\data" +
// the panel digit of config.sup + "\" (a Windows path; the drive map makes it local).
inline QString superPrintDataFolder(const RunState& state) {
    return QStringLiteral("C:\\") + state.def_dir + QStringLiteral("tovrel\\data") +
           state.config.bpan.trimmed() + u'\\';
}

} // namespace tovrel
