#pragma once

#include <QStringList>
#include <QStringView>
#include <cstddef>
#include <optional>
#include <span>

namespace tovrel {

// A clock time as the plant writes it, as the number HHMM. Without a colon the text's
// leading number is taken: "0800" and "800" are both 800, blank is 0. With a colon the
// hours come before it and the minutes after it, seconds dropped: "8:00" and "08:00" are
// 800, "08:15:30" is 815.
int hhmmValue(QStringView time);

// The time-band rule of the plant parameter tables. The rows, in identity_column order,
// each start a band at their time (HHMM); a band runs up to, not including, the next row's
// time. The answer is the first row whose band holds `hhmm`. The last row only closes the
// band before it, so a time before the first row's, or at or after the last row's, lies in
// no band (nullopt). A row whose time is lower than its predecessor's leaves the
// predecessor's band empty.
std::optional<std::size_t> findTimeBand(std::span<const int> bandStarts, int hhmm);

// The same on the rows' TIME texts and a batch time text (HHMM or hh:mm), both read by
// hhmmValue.
std::optional<std::size_t> findTimeBand(const QStringList& bandTimes, QStringView batchTime);

} // namespace tovrel
