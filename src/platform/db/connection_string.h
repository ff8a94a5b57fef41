#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tovrel::db {

// One "key=value" attribute of an ODBC connection string, value unquoted.
struct OdbcAttribute {
    QString key;
    QString value;
    friend bool operator==(const OdbcAttribute&, const OdbcAttribute&) = default;
};
using OdbcAttributes = QList<OdbcAttribute>;

// A value as it may stand in a connection string: one holding ";" or "}", or starting with
// "{", is wrapped in braces with "}" doubled, so that no value (a password above all) can
// end its attribute early and add attributes of its own.
QString quoteOdbcValue(const QString& value);

// How a driver reads the user id and password back out of a connection string. The ODBC
// rule (braces, "}}" for "}") is not what every driver does: psqlODBC takes the user id up to
// the next ";" as it stands, braces and all (the password it does unbrace); FreeTDS drops a
// value's braces but keeps "}}" doubled. Unknown: the driver is not known (a data source).
enum class LoginQuoting { Standard, PostgreSql, FreeTds, Unknown };

// The quoting of the driver named in a connection string ("PostgreSQL Unicode", "FreeTDS",
// "SQL Server", which our set-up gives to FreeTDS, or a library path); Unknown when empty.
LoginQuoting loginQuotingFor(const QString& driver);

// The user id or password as that driver reads it back unchanged, or nullopt when the
// driver has no way to be given it (a user id with ";" for psqlODBC, for instance).
std::optional<QString> quoteLoginValue(const QString& value, LoginQuoting quoting, bool isPassword);

// "key=value;" for every attribute, values quoted as above; a Driver value always in braces.
QString buildConnectionString(const OdbcAttributes& attributes);

// The attributes of a connection string, braces removed and "}}" undoubled. Empty pieces
// (";;") are skipped; a piece without "=" becomes a key with an empty value.
OdbcAttributes parseConnectionString(const QString& connectionString);

// The value of the first attribute of that key (ODBC keys ignore letter case), or empty.
QString attributeValue(const OdbcAttributes& attributes, const QString& key);

// A text with every "Pwd=..." or "Password=..." attribute (any letter case, braced or not)
// replaced by "<key>=***": for anything shown or raised that was made from a connection string.
QString withoutPassword(const QString& text);

// The login to one database server, as the settings give it.
struct ServerLogin {
    QString driver; // ODBC driver name, "SQL Server" at the plants
    QString server; // host name or address, optionally ",port", optionally "\instance"
    QString database;
    QString user;
    QString password;
};

// "Driver={SQL Server};Server=host;Database=db;Uid=user;Pwd=password;". SQL Server drivers
// take "host,port" in Server; psqlODBC does not, so for a PostgreSQL driver the port after
// the comma goes into its own "Port=" attribute, and "Protocol=7.4-1" has a failed statement
// roll its whole transaction back, without a savepoint before each statement.
QString serverConnectionString(const ServerLogin& login);

} // namespace tovrel::db
