#pragma once

#include "platform/db/connections.h"
#include "shell/head_office_replication.h"
#include "shell/settings.h"

#include <QDate>
#include <QList>

namespace tovrel {

class Dialogs;

// A plant the head office receives, from its own table of plants.
struct HeadOfficePlant {
    PlantCodes codes;
    QString name;
    QString database; // the head office's database holding the plant's tables
};

// A plant's day at the head office: the production of both units as the panel-status
// screen counts it, or why the plant's tables could not be read.
struct PlantDay {
    HeadOfficePlant plant;
    double totalM3 = 0;
    int batches = 0;
    bool readable = true;
    QString error;
};

// Adds the plant to the head office's table of plants, or renames it; an empty name keeps
// the one it has.
void registerPlant(const db::Connection& office, const PlantCodes& codes, const QString& name,
                   const QString& database);

// The head office's settings turned to one plant's database on the same server: every
// reading of a plant goes through the plant's own tables, as a station of that plant would.
Settings plantDatabaseSettings(const Settings& office, const QString& database);

// Where the head office keeps a plant's work tables: a folder of its own under the working
// folder, made when missing (with the folders the panel routines write into), so that no
// plant's day overwrites another's. Throws std::runtime_error when it cannot be made.
QString plantWorkFolder(const QString& officeFolder, const PlantCodes& codes);

// The plants of a head office working folder and their days.
class HeadOfficePlants {
public:
    // On the head office working folder's settings. Throws RunOpenError when the head
    // office's database cannot be reached.
    HeadOfficePlants(const QString& workdir, const Settings& settings, Dialogs& dialogs);

    const QList<HeadOfficePlant>& plants() const { return m_plants; }
    // The plant of the codes, or nullptr when the head office does not receive it.
    const HeadOfficePlant* find(const PlantCodes& codes) const;
    PlantDay day(const HeadOfficePlant& plant, const QDate& date) const;
    QList<PlantDay> days(const QDate& date) const;

private:
    QString m_workdir;
    Settings m_settings;
    QList<HeadOfficePlant> m_plants;
};

} // namespace tovrel
