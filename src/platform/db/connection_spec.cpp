/*
 * Fills a spec for an SQLite file, a ready connection string or a data source, and renders the
 * ODBC kinds as one string. The kind set by the factory tells odbcConnectionString whether target
 * is a path, a whole string or a name.
 */
#include "platform/db/connection_spec.h"

#include "platform/db/connection_string.h"

namespace tovrel::db {

ConnectionSpec ConnectionSpec::sqliteFile(const QString& path, bool createIfMissing) {
    ConnectionSpec spec;
    spec.kind = Kind::SqliteFile;
    spec.target = path;
    spec.createIfMissing = createIfMissing;
    return spec;
}

ConnectionSpec ConnectionSpec::odbc(const QString& connectionString) {
    ConnectionSpec spec;
    spec.kind = Kind::OdbcConnectionString;
    spec.target = connectionString;
    return spec;
}

ConnectionSpec ConnectionSpec::dataSource(const QString& name, const QString& user, const QString& password) {
    ConnectionSpec spec;
    spec.kind = Kind::OdbcDataSource;
    spec.target = name;
    spec.user = user;
    spec.password = password;
    return spec;
}

QString ConnectionSpec::odbcConnectionString() const {
    if (kind == Kind::SqliteFile) return {};
    // Already complete, so it is returned as given, without quoting.
    if (kind == Kind::OdbcConnectionString) return target;
    OdbcAttributes attributes{{QStringLiteral("DSN"), target}};
    // An empty user adds no UID at all, rather than an empty "UID=;".
    if (!user.isEmpty()) attributes.append({QStringLiteral("UID"), user});
    if (!password.isEmpty()) attributes.append({QStringLiteral("PWD"), password});
    return buildConnectionString(attributes);
}

} // namespace tovrel::db
