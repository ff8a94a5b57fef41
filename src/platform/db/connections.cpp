#include "platform/db/connections.h"

#include "platform/db/connection_string.h"
#include "platform/db/odbc_diagnostics.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <optional>

namespace tovrel::db {
namespace {

std::atomic<int> registries{0};

const char* const sqlitePragmas[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"};
constexpr int sqliteBusyMilliseconds = 5000;

// What QODBC is given for a connection string. QODBC decides from the database name how
// to use it (a ".dsn" anywhere makes it a file DSN, no "DRIVER="/"SERVER=" makes it a
// data-source name) and appends ";UID=" user and ";PWD=" password as they stand. So the
// name carries the driver alone, and the other attributes, quoted, ride after the user id.
struct QtOdbcLogin {
    QString databaseName;
    QString userName;
    QString password;
    QString refusal; // why the login cannot be given to the driver; empty when it can
};

// Why a login cannot be handed to the driver, or empty.
QString unquotableLogin(LoginQuoting quoting) {
    const QString driver = quoting == LoginQuoting::FreeTds      ? QStringLiteral("FreeTDS")
                           : quoting == LoginQuoting::PostgreSql ? QStringLiteral("PostgreSQL")
                                                                 : QStringLiteral("ODBC");
    return QStringLiteral("the user name or password cannot be given to the %1 driver as it stands "
                          "(\";\", \"}\" or a leading \"{\"): choose a login without them")
        .arg(driver);
}

struct LoginValues {
    std::optional<QString> user;
    std::optional<QString> password;
    bool ok() const { return user && password; }
};

LoginValues quotedLogin(const QString& user, const QString& password, LoginQuoting quoting) {
    return {quoteLoginValue(user, quoting, false), quoteLoginValue(password, quoting, true)};
}

std::optional<QtOdbcLogin> qtLoginForConnectionString(const QString& connectionString) {
    const OdbcAttributes attributes = parseConnectionString(connectionString);
    const auto is = [](const OdbcAttribute& a, const char* key) {
        return a.key.compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
    };
    const QString driver = attributeValue(attributes, QStringLiteral("DRIVER"));
    const QString dataSource = attributeValue(attributes, QStringLiteral("DSN"));
    if (driver.isEmpty() && dataSource.isEmpty()) return std::nullopt;

    QtOdbcLogin login;
    login.databaseName = driver.isEmpty()
                             ? quoteOdbcValue(dataSource)
                             : buildConnectionString({{QStringLiteral("DRIVER"), driver}}).chopped(1);
    const LoginQuoting quoting = loginQuotingFor(driver);
    const LoginValues values = quotedLogin(attributeValue(attributes, QStringLiteral("UID")),
                                           attributeValue(attributes, QStringLiteral("PWD")), quoting);
    if (!values.ok()) login.refusal = unquotableLogin(quoting);
    login.userName = values.user.value_or(QString());
    for (const OdbcAttribute& a : attributes)
        if (!is(a, "DRIVER") && !is(a, "DSN") && !is(a, "UID") && !is(a, "PWD"))
            login.userName += u';' + a.key + u'=' + quoteOdbcValue(a.value);
    // QODBC puts the password last, with nothing after it; FreeTDS ends a braced value only at
    // "}" followed by ";" (else it keeps the closing brace), so a braced password gets one.
    login.password = values.password.value_or(QString());
    if (login.password.startsWith(u'{')) login.password += u';';
    return login;
}

// A data source names its driver only in the system's set-up: its login takes the form every
// driver reads alike.
QtOdbcLogin qtLoginForDataSource(const ConnectionRequest& request) {
    const LoginValues values = quotedLogin(request.user, request.password, LoginQuoting::Unknown);
    QString password = values.password.value_or(QString());
    if (password.startsWith(u'{')) password += u';'; // as above
    return {quoteOdbcValue(request.target), values.user.value_or(QString()), password,
            values.ok() ? QString() : unquotableLogin(LoginQuoting::Unknown)};
}

// FreeTDS detects the TDS version by default, and its fallback attempt waits without the
// login timeout: a server that accepts and never answers would hang the station for
// minutes. SQL Server speaks 7.x, so pin 7.4 unless the plant sets TDSVER itself (a
// TDS_Version in the data source or connection string still wins). Other drivers ignore it.
void pinFreeTdsVersion() {
    if (!qEnvironmentVariableIsSet("TDSVER")) qputenv("TDSVER", "7.4");
}

DbError connectError(const QString& message, const QString& driverText) {
    DbError error;
    error.number = DbError::Connection;
    error.message = message;
    error.driverText = driverText;
    return error;
}

} // namespace

Connections::Connections() : m_registry(++registries) {}

Connections::~Connections() {
    dropAll();
}

QString Connections::connectionName(int handle) const {
    return QStringLiteral("tovrel-%1-%2").arg(m_registry).arg(handle);
}

int Connections::open(const ConnectionRequest& request) {
    m_lastError = {};
    return request.isOdbc() ? openOdbc(request) : openSqlite(request);
}

int Connections::fail(DbError error) {
    error.message = withoutPassword(error.message);
    error.driverText = withoutPassword(error.driverText);
    error.connectionHandle = -1;
    m_lastError = std::move(error);
    return -1;
}

int Connections::openSqlite(const ConnectionRequest& request) {
    const QFileInfo file(request.target);
    if (!file.exists()) {
        if (!request.createIfMissing)
            return fail(connectError(QStringLiteral("Unable to open database"),
                                     QStringLiteral("database file not found: ") + request.target));
        QDir().mkpath(file.absolutePath());
    }
    const int handle = m_nextHandle++;
    const QString name = connectionName(handle);
    std::optional<DbError> error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(request.target);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(sqliteBusyMilliseconds));
        if (!db.open()) {
            error = DbError::fromSqlError(db.lastError(), -1);
        } else {
            QSqlQuery pragma(db);
            for (const char* statement : sqlitePragmas)
                if (!pragma.exec(QLatin1String(statement))) {
                    error = DbError::fromSqlError(pragma.lastError(), -1);
                    break;
                }
        }
        if (error) db.close();
    }
    if (error) {
        QSqlDatabase::removeDatabase(name);
        return fail(*error);
    }
    m_open.emplace(handle, Dialect::Sqlite);
    return handle;
}

int Connections::openOdbc(const ConnectionRequest& request) {
    const std::optional<QtOdbcLogin> login = request.kind == ConnectionRequest::Kind::OdbcDataSource
                                                 ? qtLoginForDataSource(request)
                                                 : qtLoginForConnectionString(request.target);
    if (!login)
        return fail(connectError(QStringLiteral("Unable to connect"),
                                 QStringLiteral("the connection string names neither DRIVER nor DSN")));
    if (!login->refusal.isEmpty())
        return fail(connectError(QStringLiteral("Unable to connect"), login->refusal));

    pinFreeTdsVersion();
    const int handle = m_nextHandle++;
    const QString name = connectionName(handle);
    std::optional<DbError> error;
    Dialect dialect = Dialect::SqlServer;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        db.setDatabaseName(login->databaseName);
        db.setUserName(login->userName);
        db.setPassword(login->password);
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(request.loginTimeoutSeconds));
        if (db.open()) {
            void* dbc = odbc::handleOf(db.driver()->handle());
            dialect = odbcDialect(odbc::dbmsName(dbc), odbc::driverName(dbc));
        } else {
            error = DbError::fromSqlError(db.lastError(), -1);
        }
    }
    if (error) {
        QSqlDatabase::removeDatabase(name);
        // QODBC has freed its handle and kept no SQL state: ask the driver once more.
        const odbc::Diagnostic diagnostic =
            odbc::connectAttemptDiagnostic(request.odbcConnectionString(), request.loginTimeoutSeconds);
        if (diagnostic.found()) {
            error->sqlState = diagnostic.sqlState;
            error->nativeError = diagnostic.nativeError;
            error->driverText = diagnostic.message;
        }
        return fail(*error);
    }
    m_open.emplace(handle, dialect);
    return handle;
}

Connection Connections::connection(int handle) const {
    const auto it = m_open.find(handle);
    if (it == m_open.end()) return {};
    return {QSqlDatabase::database(connectionName(handle), false), it->second, handle};
}

bool isConnectionLost(const Connection& connection, const DbError& error) {
    if (error.sqlState.startsWith(u"08") || !connection.isOpen()) return true;
    QSqlDriver* driver = connection.database.driver();
    return driver && odbc::connectionDead(odbc::handleOf(driver->handle()));
}

std::optional<DbError> reopen(const Connection& connection) {
    if (connection.handle <= 0)
        return connectError(QStringLiteral("Not connected"), QStringLiteral("no connection"));
    QSqlDatabase database = connection.database;
    database.close();
    if (!database.open()) {
        DbError error = DbError::fromSqlError(database.lastError(), connection.handle);
        error.number = DbError::Connection;
        error.message = withoutPassword(error.message);
        error.driverText = withoutPassword(error.driverText);
        return error;
    }
    if (connection.dialect == Dialect::Sqlite) {
        QSqlQuery pragma(database);
        for (const char* statement : sqlitePragmas)
            if (!pragma.exec(QLatin1String(statement)))
                return DbError::fromSqlError(pragma.lastError(), connection.handle);
    }
    return std::nullopt;
}

void Connections::dropAll() {
    for (const auto& [handle, dialect] : m_open) {
        const QString name = connectionName(handle);
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    m_open.clear();
}

} // namespace tovrel::db
