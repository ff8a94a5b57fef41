#pragma once

#include <QString>

namespace tovrel {

class Clock;

// Who makes this run's changes of the plant's data, for the change log: the station and
// the operating system's user, at the clock's time. A change logged without a clock
// throws std::logic_error.
struct ChangeAuthor {
    QString station; // the station kind with the machine's name ("QC @ office-pc")
    QString user;    // the operating system's user name
    const Clock* clock = nullptr;
};

} // namespace tovrel
