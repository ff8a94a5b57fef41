#pragma once

#include "sim/demo_folder.h"

#include <QDate>
#include <QString>

namespace tovrel::test {

// The demo plant most station tests stand on: seed 7, `days` days up to `today`. Change a
// field before sim::makeDemoFolder where a test needs another plant.
sim::DemoOptions demoOptions(const QString& workdir, const QDate& today = QDate::currentDate(), int days = 3);

} // namespace tovrel::test
