/*
 * Reads clock times as HHMM numbers and finds the band of a parameter table that a time falls in.
 * The text overload converts the rows and the batch time with hhmmValue, then leaves the search to
 * the numeric one.
 */
#include "shell/time_band.h"

#include "platform/text/leading_number.h"

#include <vector>

namespace tovrel {

int hhmmValue(QStringView time) {
    const QStringView text = time.trimmed();
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0) return static_cast<int>(leadingNumber(text));
    const int hours = static_cast<int>(leadingNumber(text.left(colon)));
    const int minutes = static_cast<int>(leadingNumber(text.mid(colon + 1)));
    return hours * 100 + minutes;
}

std::optional<std::size_t> findTimeBand(std::span<const int> bandStarts, int hhmm) {
    // Written as i + 1 < size because size() - 1 would wrap around on an empty span. With starts
    // 800, 1200, 1800, the time 1200 gives index 1.
    for (std::size_t i = 0; i + 1 < bandStarts.size(); ++i)
        if (bandStarts[i] <= hhmm && hhmm < bandStarts[i + 1]) return i;
    return std::nullopt;
}

std::optional<std::size_t> findTimeBand(const QStringList& bandTimes, QStringView batchTime) {
    std::vector<int> starts;
    starts.reserve(static_cast<std::size_t>(bandTimes.size()));
    for (const QString& time : bandTimes)
        starts.push_back(hhmmValue(time));
    return findTimeBand(starts, hhmmValue(batchTime));
}

} // namespace tovrel
