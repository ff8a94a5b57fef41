#pragma once

#include "platform/db/connections.h"
#include "platform/db/db_error.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tovrel::panel {

// One row of a panel server's day table as the import reads it. Numbers a panel leaves
// null read as 0. The unit 1 panel keeps one grading share per bin; it stands in all three
// shares of that bin here, as in the unit 2 panel's one share per bin and material.
struct PanelDayRow {
    QString date; // yyyy-mm-dd
    QString time;
    QString serial;
    double batch = 0; // within the load
    QString hogi;
    QString truck;
    QString item;
    QString itemName;
    double qty = 0;
    double moistG1 = 0, moistG2 = 0, moistS1 = 0, moistS2 = 0;
    std::array<double, 3> g{}, s{};
    std::array<double, 4> c{};
    std::array<double, 3> w{};
    std::array<double, 6> ad{}; // b_ad1 … b_ad6
    double ad9 = 0;
    std::array<double, 3> setG{}, setS{};
    std::array<double, 4> setC{};
    std::array<double, 3> setW{};
    std::array<double, 6> setAd{};
    double setAd9 = 0;
    std::array<std::array<double, 3>, 2> pass{};    // G1, G2 into S1..S3
    std::array<std::array<double, 3>, 3> remains{}; // S1..S3 into G1..G3
    QString fieldCode;                              // unit 2 only
};

// The day's rows of one unit's panel server, in the order the panel keeps them: serial,
// then batch within the load. The day table's name comes from the date alone. nullopt and
// `error` set when the table cannot be read (missing for the day, or the query failed).
std::optional<std::vector<PanelDayRow>> readPanelDay(const db::Connection& connection, int unit,
                                                     const QDate& day, db::DbError* error = nullptr);

} // namespace tovrel::panel
