#pragma once

#include "shell/run_state.h"

#include <QByteArray>

namespace tovrel {

class Dialogs;
class WorkFolder;

// config.sup: a fixed-layout record of the plant station (printer port, two serial links,
// drive letters, company number, base folder of the plant data). Only its first 60 bytes
// count; text fields are code page 949, number fields the value of their leading digits.

// The fields cut out of the file's bytes. A shorter file leaves the later fields empty or 0.
ConfigSupFields configSupFields(const QByteArray& bytes);

// Reads config.sup (working folder, then the search path) into state.config and derives
// state.sha_d ("G:" when blank or unread, else letter + ":") and state.def_dir (empty when
// blank or unread, else the folder + "\"). A file that cannot be opened is reported
// through `dialogs`; the start goes on either way.
void Com_Ini(RunState& state, const WorkFolder& work, Dialogs& dialogs);

} // namespace tovrel
