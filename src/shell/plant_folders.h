#pragma once

#include "platform/paths/work_folder.h"
#include "shell/run_state.h"

#include <QDir>
#include <QFileInfo>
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

// The plant's icons lie beside the working folder ("..\bmpico").
inline QString plantIconFolder(const WorkFolder& work) {
    return QDir(work.root()).absoluteFilePath(QStringLiteral("../bmpico"));
}

// A working folder holding this file is a test station: several copies may run, the panel
// screen offers its data buttons, and the synthesized listing never goes to the printer.
inline const QString kTestStationMarker = QStringLiteral("test.txt");
inline bool isTestStation(const WorkFolder& work) {
    return QFileInfo::exists(work.path(kTestStationMarker));
}

} // namespace tovrel
