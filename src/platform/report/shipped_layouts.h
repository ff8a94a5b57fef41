#pragma once

#include "platform/paths/work_folder.h"

#include <QString>
#include <QStringList>

namespace tovrel::report {

// The names of the layouts the application ships (the day, raw-material, error-rate and
// per-customer reports). supPRT and supPRT2, as the screens name them for the designer,
// are SUPPRT and SUPPRT2 in another letter case.
const QStringList& shippedLayoutNames();

// Copies every shipped layout that the working folder's super1\print lacks (the folder is
// made when missing). A layout already there, edited by the plant or not, is never
// replaced. Returns the files written; throws std::runtime_error when one cannot be.
QStringList installShippedLayouts(const WorkFolder& work);

} // namespace tovrel::report
