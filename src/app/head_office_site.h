#pragma once

#include "app/head_office_plants.h"
#include "app/served_plant.h"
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
    // Throws std::runtime_error with a clear text when the head office's settings are
    // refused or its database cannot be reached. A plant whose database cannot be opened
    // stays in the list with the reason.
    HeadOfficeSite(const QString& workdir, Dialogs& dialogs, const Clock& clock);

    void addRoutes(web::RouteTable& routes) const;
    const std::vector<web::OfficePlant>& plants() const { return m_shown; }

private:
    const Clock& m_clock;
    std::vector<std::unique_ptr<ServedPlant>> m_readers;
    std::vector<web::OfficePlant> m_shown;
};

} // namespace tovrel
