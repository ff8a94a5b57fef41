/*
 * Sets the folder, day count, fixed seed and end date; other options keep their defaults.
 */
#include "support/demo_options.h"

namespace tovrel::test {

sim::DemoOptions demoOptions(const QString& workdir, const QDate& today, int days) {
    sim::DemoOptions options;
    options.workdir = workdir;
    options.days = days;
    options.seed = 7;
    options.today = today;
    return options;
}

} // namespace tovrel::test
