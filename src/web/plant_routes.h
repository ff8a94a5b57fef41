#pragma once

#include "web/route_table.h"

#include <QString>

namespace tovrel::web {

class PlantReader;

// The routes of one plant's view under `prefix` ("" for the plant's own server, "/plant/CODE"
// where one server shows several): the pages, the JSON API, the charts and the reports.
// `reader` must outlive the table.
void addPlantRoutes(RouteTable& routes, PlantReader& reader, const QString& prefix = {});

} // namespace tovrel::web
