#pragma once

#include "platform/core/optional_number.h"
#include "qc/truck_row.h"

#include <QDate>
#include <QString>
#include <optional>
#include <span>
#include <vector>

namespace tovrel::qc {

// One written truck row with a typed 28-day test strength, as the strength charts draw it.
struct StrengthPoint {
    QDate date;
    QString time;
    int mixCode = 0;
    double test = 0;          // 실험28
    OptionalNumber predicted; // 예측28; null when none was typed (0 counts as none)
};

// The written rows whose test strength is above 0, oldest first (date, then time), of one
// mix code or of every code.
std::vector<StrengthPoint> strengthPoints(std::span<const TruckRow> written, std::optional<int> mixCode = {});
// The mix codes that have a test strength, ascending: the choices of the charts' filter.
std::vector<int> strengthMixCodes(std::span<const TruckRow> written);

} // namespace tovrel::qc
