#pragma once

#include <QDate>
#include <QString>

namespace tovrel {

class Clock;
class Dialogs;
class HeadlessPanel;

// The error-rate report of the day and the panel's unit written by the report engine to the
// PDF file `pdf`, as the station prints it: page 1 loaded for the day's error chart, then
// the loads outside the bands. Empty when written, else why not.
QString writeErrorRatePdf(HeadlessPanel& panel, const QDate& day, Dialogs& dialogs, const Clock& clock,
                          const QString& pdf);

} // namespace tovrel
