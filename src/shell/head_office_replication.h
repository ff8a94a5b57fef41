#pragma once

#include <QString>
#include <QStringList>

namespace tovrel {

// A plant as the head office knows it: the corporation and plant codes its records carry.
struct PlantCodes {
    QString corporation; // 법인코드
    QString plant;       // 공장코드

    // "159/001", as the commands take and print it.
    QString text() const { return corporation + u'/' + plant; }
};

// Why the codes cannot name a plant's publication and database, empty when they can:
// 1 to 10 letters or digits each, so that the names made of them stay plain identifiers.
QString plantCodesError(const PlantCodes& codes);
// "159/001" read back; codes left empty when the text is not of that form.
PlantCodes parsePlantCodes(const QString& text);

// The names of one plant's replication: the publication at the plant, the subscription
// (and its replication slot at the plant) at the head office, and the head office's
// database that receives the plant's tables. All lower-case, letters, digits and "_".
QString publicationName(const PlantCodes& codes);
QString subscriptionName(const PlantCodes& codes);
QString plantDatabaseName(const PlantCodes& codes);

// The login the head office's subscriptions use at a plant.
inline const QString defaultReplicationRole = QStringLiteral("tovrel_replication");

// A published table of the QC database: its row filter on the plant codes (empty where the
// table carries no codes: the item names are the plant's own one row) and whether its
// replica identity must be every column. A row filter may only name replica-identity
// columns, and a table without a key could not be updated once it is published, so every
// table whose key does not hold both codes sends whole old rows.
struct PublishedTable {
    QString name;
    QString rowFilter;
    bool fullReplicaIdentity = false;
};
QList<PublishedTable> publishedTables(const PlantCodes& codes);

// What is there already at the plant, read before the statements are made.
struct PlantReplicationState {
    QString database;   // the QC database's name
    QStringList tables; // the published tables that exist, lower case
    bool publicationExists = false;
    bool roleExists = false;
    QString roleName = defaultReplicationRole;
    QString passwordVerifier; // a SCRAM-SHA-256 verifier to set, or empty to leave the password
};

// The statements that set up (or bring up to date) a plant's side, in order: the
// replication login with nothing but REPLICATION, CONNECT and SELECT on the published
// tables; the replica identities; the publication of exactly the tables that exist, each
// with its row filter. Running them again changes nothing; after the schema gained a
// table, they add it to the publication.
QStringList publishStatements(const PlantCodes& codes, const PlantReplicationState& state);

// Where a subscription connects: a plant's server and QC database, and the login. The
// password is never part of it: the head office's server reads it from its password file.
struct PlantConnection {
    QString host;
    int port = 5432;
    QString database;
    QString user = defaultReplicationRole;
    QString passfile; // empty: the server's own ~/.pgpass
};

// A libpq connection string, every value quoted.
QString subscriptionConnectionString(const PlantConnection& plant);

// The statements that run in the plant's database at the head office after its tables
// exist: the subscription when it is missing, else its connection and a refresh that takes
// tables newly added to the publication with their rows.
QStringList subscribeStatements(const PlantCodes& codes, const PlantConnection& plant,
                                bool subscriptionExists);

// The head office's own table of its plants, in its own database: codes, a name to show
// and the database that receives the plant's tables.
inline const QString headOfficePlantsTable = QStringLiteral("head_office_plants");
QStringList headOfficeDirectoryStatements();

// A SCRAM-SHA-256 verifier of a password (RFC 7677, as PostgreSQL stores it), so that the
// password itself never travels in a statement a server may log.
QString scramSha256Verifier(const QString& password, const QByteArray& salt, int iterations = 4096);

} // namespace tovrel
