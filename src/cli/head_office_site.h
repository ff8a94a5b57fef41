#pragma once

#include "cli/head_office_plants.h"
#include "cli/served_plant.h"
#include "web/head_office_routes.h"

#include <memory>
#include <vector>

namespace tovrel {

class Clock;
class Dialogs;

// The head office's web view: every plant of its table of plants served from the plant's
// own database, as that plant's web view serves it.
class HeadOfficeSite {
public:
    // On the head office working folder's settings. Throws RunOpenError when its database
    // cannot be reached. A plant whose database cannot be opened stays in the list with the
    // reason.
    HeadOfficeSite(const QString& workdir, const Settings& settings, Dialogs& dialogs, const Clock& clock);

    void addRoutes(web::RouteTable& routes) const;
    const std::vector<web::OfficePlant>& plants() const { return m_shown; }

private:
    const Clock& m_clock;
    std::vector<std::unique_ptr<ServedPlant>> m_readers;
    std::vector<web::OfficePlant> m_shown;
};

} // namespace tovrel
