#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace tovrel::report {

// The values of one run that a layout reads besides its rows, by name ({{company}},
// {{tot_m3:8.1}}). The caller chooses the names; the shipped layouts read these:
//   company    the company name            unit       the mixing unit (1 or 2)
//   date_from  first day (QDate)           date_to    last day (QDate)
//   tot_m3, cnt_bat, ocha_cnt              the error-rate figures of a day
// The engine adds `printed` (the time of the run, yyyy.mm.dd hh:mm), `page` and `pages`.
using ReportValues = QVariantMap;

} // namespace tovrel::report
