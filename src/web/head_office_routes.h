#pragma once

#include "web/route_table.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace tovrel::web {

class PlantReader;

// A plant the head office shows: its codes ("159/002"), its name and where its rows are
// read. `reader` is null when the plant's database could not be opened; `error` says why.
struct OfficePlant {
    QString codes;
    QString name;
    PlantReader* reader = nullptr;
    QString error;
};

// Where a plant's pages live at the head office: "/plant/159-002".
QString officePlantPrefix(const QString& codes);

// The head office's routes: the list of plants with the day's m³ of both units ("/" and
// "/api/plants?date=yyyy.mm.dd"), and each plant's own pages and API under its prefix,
// reading only that plant's database. The readers must outlive the table.
void addHeadOfficeRoutes(RouteTable& routes, const std::vector<OfficePlant>& plants,
                         std::function<QDate()> today);

} // namespace tovrel::web
