/*
 * Builds, as text only, the SQL that sets up PostgreSQL logical replication from a plant to the
 * head office; nothing here opens a connection or runs a statement. The names on both sides come
 * from the same pair of plant codes through one helper, so the publication a plant creates is the
 * one the head office's subscription asks for. The table list and row filters follow from the
 * schema, and the caller's state decides between creating and altering. The plant's statements
 * have to run before a subscription can copy from it, and each list is meant to run in its order.
 */
#include "shell/head_office_replication.h"

#include "platform/db/dialect.h"
#include "shell/schema.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>

namespace tovrel {

namespace {

using db::Dialect;

QString quoted(const QString& name) {
    return db::quoteIdentifier(Dialect::PostgreSql, name);
}

// Lower case because a subscription's name is by default also its replication slot's name, and
// slot names allow only lower-case letters, digits and "_". 159/A01 gives "159_a01", and so does
// 159/a01: codes that differ only in case share their names.
QString namePart(const PlantCodes& codes) {
    return (codes.corporation + u'_' + codes.plant).toLower();
}

QByteArray hmacSha256(const QByteArray& key, const QByteArray& message) {
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// PBKDF2 with HMAC-SHA-256, one block: the 32 bytes SCRAM needs.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations) {
    // The salt is followed by the block number 1 as four big-endian bytes. The length 4 is passed
    // because the text starts with a zero byte and would otherwise be read as empty.
    QByteArray u = hmacSha256(password, salt + QByteArray("\x00\x00\x00\x01", 4));
    QByteArray result = u;
    // The first round is done above, so 4096 iterations run this loop 4095 times. Each round
    // hashes the round before it and is XORed into the result.
    for (int i = 1; i < iterations; ++i) {
        u = hmacSha256(password, u);
        for (qsizetype k = 0; k < result.size(); ++k)
            result[k] = static_cast<char>(result[k] ^ u[k]);
    }
    return result;
}

// A libpq connection value: quoted, with backslash and quote escaped.
QString connectionValue(const QString& value) {
    QString escaped = value;
    // Backslashes go first: a'b becomes a\'b. In the other order the backslash added before the
    // quote would itself be doubled, and the quote would end the value.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + escaped + u'\'';
}

} // namespace

QString plantCodesError(const PlantCodes& codes) {
    // With at most 10 characters per code the longest name made here is 13 + 10 + 1 + 10 = 34
    // characters, below PostgreSQL's limit of 63 bytes, so no name is cut short.
    static const QRegularExpression code(QStringLiteral("^[0-9A-Za-z]{1,10}$"));
    if (!code.match(codes.corporation).hasMatch())
        return QStringLiteral("the corporation code \"%1\" must be 1 to 10 letters or digits")
            .arg(codes.corporation);
    if (!code.match(codes.plant).hasMatch())
        return QStringLiteral("the plant code \"%1\" must be 1 to 10 letters or digits").arg(codes.plant);
    return {};
}

// Nothing is trimmed or checked beyond the one slash: "159" and "1/2/3" give empty codes, while
// "159/" gives a corporation and an empty plant, which plantCodesError then reports.
PlantCodes parsePlantCodes(const QString& text) {
    const QStringList parts = text.split(u'/');
    if (parts.size() != 2) return {};
    return {parts[0], parts[1]};
}

QString publicationName(const PlantCodes& codes) {
    return QStringLiteral("tovrel_plant_") + namePart(codes);
}

QString subscriptionName(const PlantCodes& codes) {
    return QStringLiteral("tovrel_from_") + namePart(codes);
}

// The same text as publicationName; databases and publications have separate namespaces, so the
// two cannot collide.
QString plantDatabaseName(const PlantCodes& codes) {
    return QStringLiteral("tovrel_plant_") + namePart(codes);
}

QList<PublishedTable> publishedTables(const PlantCodes& codes) {
    const QString corporation = QStringLiteral("법인코드");
    const QString plant = QStringLiteral("공장코드");
    QList<PublishedTable> tables;
    for (const TableOutline& table : schemaTables(SchemaPart::Qc)) {
        PublishedTable published{table.name};
        if (table.columns.contains(corporation) && table.columns.contains(plant))
            published.rowFilter = QStringLiteral("%1 = %2 AND %3 = %4")
                                      .arg(quoted(corporation), db::postgresTextLiteral(codes.corporation),
                                           quoted(plant), db::postgresTextLiteral(codes.plant));
        // A table with both code columns but only one of them in its key gets a filter and the
        // full identity. A keyed table without the codes has no filter and keeps its key as
        // identity.
        const bool keyHoldsFilter =
            published.rowFilter.isEmpty() || (table.key.contains(corporation) && table.key.contains(plant));
        published.fullReplicaIdentity = table.key.isEmpty() || !keyHoldsFilter;
        tables << published;
    }
    return tables;
}

QStringList publishStatements(const PlantCodes& codes, const PlantReplicationState& state) {
    const QString role = quoted(state.roleName);
    QStringList statements;
    // Logging in and streaming changes: no superuser, no rights to write anything.
    if (!state.roleExists)
        statements << QStringLiteral("CREATE ROLE %1 WITH LOGIN REPLICATION NOSUPERUSER NOCREATEDB "
                                     "NOCREATEROLE NOINHERIT")
                          .arg(role);
    // After CREATE ROLE, since the role must exist by now; a verifier also replaces the password
    // of a role that was there before.
    if (!state.passwordVerifier.isEmpty())
        statements << QStringLiteral("ALTER ROLE %1 WITH PASSWORD %2")
                          .arg(role, db::postgresTextLiteral(state.passwordVerifier));
    statements << QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(quoted(state.database), role)
               << QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(role);

    QStringList members;
    for (const PublishedTable& table : publishedTables(codes)) {
        // A GRANT on a table that does not exist would fail, so tables the plant lacks are passed
        // over. The names are compared exactly.
        if (!state.tables.contains(table.name)) continue;
        // The first copy of a table reads it with SELECT; nothing else is granted.
        statements << QStringLiteral("GRANT SELECT ON TABLE %1 TO %2").arg(quoted(table.name), role);
        if (table.fullReplicaIdentity)
            statements << QStringLiteral("ALTER TABLE %1 REPLICA IDENTITY FULL").arg(quoted(table.name));
        // PostgreSQL requires the parentheses around a publication's row filter.
        members << (table.rowFilter.isEmpty()
                        ? quoted(table.name)
                        : QStringLiteral("%1 WHERE (%2)").arg(quoted(table.name), table.rowFilter));
    }
    // With no table present the role and its grants are still returned, but no publication
    // statement.
    if (members.isEmpty()) return statements;
    const QString publication = quoted(publicationName(codes));
    // SET TABLE makes the publication exactly this list, a table the schema gained included.
    // Truncation is not sent: emptying a table at a plant never empties the head office's copy.
    if (state.publicationExists)
        statements << QStringLiteral("ALTER PUBLICATION %1 SET TABLE %2")
                          .arg(publication, members.join(QStringLiteral(", ")));
    else
        statements << QStringLiteral(
                          "CREATE PUBLICATION %1 FOR TABLE %2 WITH (publish = 'insert, update, delete')")
                          .arg(publication, members.join(QStringLiteral(", ")));
    return statements;
}

QString subscriptionConnectionString(const PlantConnection& plant) {
    QStringList parts{QStringLiteral("host=") + connectionValue(plant.host),
                      QStringLiteral("port=") + QString::number(plant.port),
                      QStringLiteral("dbname=") + connectionValue(plant.database),
                      QStringLiteral("user=") + connectionValue(plant.user),
                      QStringLiteral("connect_timeout=10")};
    if (!plant.passfile.isEmpty()) parts << QStringLiteral("passfile=") + connectionValue(plant.passfile);
    return parts.join(u' ');
}

QStringList subscribeStatements(const PlantCodes& codes, const PlantConnection& plant,
                                bool subscriptionExists) {
    const QString subscription = quoted(subscriptionName(codes));
    // Escaped twice: each value for libpq inside the string, then the whole string as an SQL
    // literal.
    const QString connection = db::postgresTextLiteral(subscriptionConnectionString(plant));
    if (!subscriptionExists)
        return {QStringLiteral("CREATE SUBSCRIPTION %1 CONNECTION %2 PUBLICATION %3")
                    .arg(subscription, connection, quoted(publicationName(codes)))};
    // The connection comes first because the refresh connects to the plant with the stored one.
    // PostgreSQL refuses the refresh inside a transaction block, so these statements must run
    // outside one.
    return {QStringLiteral("ALTER SUBSCRIPTION %1 CONNECTION %2").arg(subscription, connection),
            QStringLiteral("ALTER SUBSCRIPTION %1 REFRESH PUBLICATION WITH (copy_data = true)")
                .arg(subscription)};
}

QStringList headOfficeDirectoryStatements() {
    // The code columns hold the 10 characters plantCodesError allows, and 63 is PostgreSQL's
    // longest identifier. An existing table is left as it is.
    return {
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS %1 (\n    %2 varchar(10) NOT NULL,\n    %3 varchar(10) NOT NULL,\n"
            "    %4 varchar(60),\n    %5 varchar(63) NOT NULL,\n    PRIMARY KEY (%2, %3)\n)")
            .arg(quoted(headOfficePlantsTable), quoted(QStringLiteral("법인코드")),
                 quoted(QStringLiteral("공장코드")), quoted(QStringLiteral("name")),
                 quoted(QStringLiteral("database")))};
}

QString scramSha256Verifier(const QString& password, const QByteArray& salt, int iterations) {
    // PostgreSQL normalises the password (SASLprep) before hashing; NFKC is that for every
    // password a plant would type.
    const QByteArray salted =
        pbkdf2Sha256(password.normalized(QString::NormalizationForm_KC).toUtf8(), salt, iterations);
    const QByteArray clientKey = hmacSha256(salted, "Client Key");
    // The verifier holds only the hash of the client key, so the key a login has to prove cannot
    // be read back from it.
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
    const QByteArray serverKey = hmacSha256(salted, "Server Key");
    // The salt and iteration count are part of the text because the server sends them to the
    // client at login. The same password, salt and count give the same verifier.
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

} // namespace tovrel
