/*
 * Opens a reader for each plant in the head office's table and hands the list to the web routes.
 * The constructor fills m_readers, which owns the readers, and m_shown, whose entries point at
 * them.
 */
#include "cli/head_office_site.h"

#include "platform/core/clock.h"

namespace tovrel {

HeadOfficeSite::HeadOfficeSite(const QString& workdir, const Settings& settings, Dialogs& dialogs,
                               const Clock& clock)
    : m_clock(clock) {
    const HeadOfficePlants office(workdir, settings, dialogs);
    for (const HeadOfficePlant& plant : office.plants()) {
        web::OfficePlant shown{plant.codes.text(), plant.name};
        try {
            auto reader = std::make_unique<ServedPlant>(plantWorkFolder(workdir, plant.codes),
                                                        plantDatabaseSettings(settings, plant.database),
                                                        dialogs, clock);
            reader->setPlantName(plant.name.isEmpty() ? plant.codes.text() : plant.name);
            // The raw pointer is taken before the move; the reader stays at its address when
            // m_readers grows.
            shown.reader = reader.get();
            m_readers.push_back(std::move(reader));
        } catch (const std::exception& e) {
            shown.error = QString::fromUtf8(e.what());
        }
        m_shown.push_back(shown);
    }
}

void HeadOfficeSite::addRoutes(web::RouteTable& routes) const {
    // The callback captures this, so the site and its clock must outlive the routes.
    web::addHeadOfficeRoutes(routes, m_shown, [this] { return m_clock.today(); });
}

} // namespace tovrel
