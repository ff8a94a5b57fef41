/*
 * Describes the three ways to reach a database and turns the ODBC ones into a connection string.
 * Each factory starts from the struct's defaults and sets just the fields its kind uses. The kind
 * then decides how target is read.
 */
#include "platform/db/connection_request.h"

#include "platform/db/connection_string.h"

namespace tovrel::db {

ConnectionRequest ConnectionRequest::sqliteFile(const QString& path, bool createIfMissing) {
    ConnectionRequest request;
    request.kind = Kind::SqliteFile;
    request.target = path;
    request.createIfMissing = createIfMissing;
    return request;
}

ConnectionRequest ConnectionRequest::odbc(const QString& connectionString) {
    ConnectionRequest request;
    request.kind = Kind::OdbcConnectionString;
    request.target = connectionString;
    return request;
}

ConnectionRequest ConnectionRequest::dataSource(const QString& name, const QString& user,
                                                const QString& password) {
    ConnectionRequest request;
    request.kind = Kind::OdbcDataSource;
    request.target = name;
    request.user = user;
    request.password = password;
    return request;
}

QString ConnectionRequest::odbcConnectionString() const {
    if (kind == Kind::SqliteFile) return {};
    // The caller's string passes through unparsed; user and password play no part for this kind.
    if (kind == Kind::OdbcConnectionString) return target;
    OdbcAttributes attributes{{QStringLiteral("DSN"), target}};
    if (!user.isEmpty()) attributes.append({QStringLiteral("UID"), user});
    if (!password.isEmpty()) attributes.append({QStringLiteral("PWD"), password});
    // Quoting happens here, so the parts go in raw: the password a;b comes out as PWD={a;b};.
    return buildConnectionString(attributes);
}

} // namespace tovrel::db
