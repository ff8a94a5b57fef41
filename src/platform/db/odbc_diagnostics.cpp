/*
 * Calls the ODBC API directly for details of a failure and for server and driver names. The public
 * functions take a raw handle, which handleOf() extracts from a Qt value, and pass it to
 * diagnosticOf() or infoText(). Diagnostics belong to the last call on a handle, so they must be
 * read before that handle is used again or freed. connectAttemptDiagnostic() works on handles of
 * its own and releases them before it returns.
 */
#include "platform/db/odbc_diagnostics.h"

#include <sql.h>
#include <sqlext.h>

#include <vector>

namespace tovrel::db::odbc {
namespace {

QString fromWide(const SQLWCHAR* text, qsizetype length) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

Diagnostic diagnosticOf(SQLSMALLINT handleType, SQLHANDLE handle) {
    Diagnostic out;
    if (!handle) return out;
    // Records are numbered from 1; the loop ends at the first number for which the driver has no
    // record.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        std::vector<SQLWCHAR> text(SQL_MAX_MESSAGE_LENGTH);
        SQLRETURN r = SQLGetDiagRecW(handleType, handle, record, state, &native, text.data(),
                                     static_cast<SQLSMALLINT>(text.size()), &length);
        // length is the full message length without terminator, even when the text was cut. A
        // message of 600 units does not fit 512, so the buffer grows to 601 and the same record is
        // read again.
        if (r == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(text.size())) {
            text.resize(static_cast<std::size_t>(length) + 1);
            r = SQLGetDiagRecW(handleType, handle, record, state, &native, text.data(),
                               static_cast<SQLSMALLINT>(text.size()), &length);
        }
        if (!SQL_SUCCEEDED(r)) break;
        if (record == 1) {
            out.sqlState = fromWide(state, SQL_SQLSTATE_SIZE);
            out.nativeError = static_cast<int>(native);
        }
        const QString message = fromWide(text.data(), length).trimmed();
        // A message already contained in the collected text is not added twice.
        if (!message.isEmpty() && !out.message.contains(message)) {
            if (!out.message.isEmpty()) out.message += u' ';
            out.message += message;
        }
    }
    return out;
}

QString infoText(SQLHDBC handle, SQLUSMALLINT item) {
    if (!handle) return {};
    SQLWCHAR text[256] = {};
    SQLSMALLINT bytes = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(handle, item, text, sizeof text, &bytes))) return {};
    // SQLGetInfoW reports bytes, not characters: "PostgreSQL" gives 20, hence 10 UTF-16 units.
    return fromWide(text, bytes / static_cast<SQLSMALLINT>(sizeof(SQLWCHAR)));
}

} // namespace

void* handleOf(const QVariant& qtHandle) {
    // The type must match exactly, because the next line reads the stored bytes as an SQLHANDLE. A
    // handle of another driver has another type and gives null.
    if (!qtHandle.isValid() || qtHandle.metaType() != QMetaType::fromType<SQLHANDLE>()) return nullptr;
    return *static_cast<const SQLHANDLE*>(qtHandle.constData());
}

Diagnostic statementDiagnostic(void* statementHandle) {
    return diagnosticOf(SQL_HANDLE_STMT, statementHandle);
}

Diagnostic connectionDiagnostic(void* connectionHandle) {
    return diagnosticOf(SQL_HANDLE_DBC, connectionHandle);
}

Diagnostic connectAttemptDiagnostic(const QString& connectionString, int loginTimeoutSeconds) {
    Diagnostic out;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return out;
    // The ODBC version must be set before a connection handle can be allocated from the
    // environment.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        SQLSetConnectAttrW(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginTimeoutSeconds)), 0);
        std::u16string text = connectionString.toStdU16String();
        SQLSMALLINT outLength = 0;
        const SQLRETURN r = SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(text.data()),
                                              static_cast<SQLSMALLINT>(text.size()), nullptr, 0, &outLength,
                                              SQL_DRIVER_NOPROMPT);
        // A connected handle must be disconnected before it can be freed; a failed one must give
        // up its diagnostics before it is freed.
        if (SQL_SUCCEEDED(r))
            SQLDisconnect(dbc);
        else
            out = diagnosticOf(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return out;
}

bool connectionDead(void* connectionHandle) {
    if (!connectionHandle) return false;
    // Stays "not dead" unless the driver overwrites it.
    SQLUINTEGER dead = SQL_CD_FALSE;
    if (!SQL_SUCCEEDED(SQLGetConnectAttrW(connectionHandle, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)))
        return false;
    return dead == SQL_CD_TRUE;
}

QString dbmsName(void* connectionHandle) {
    return infoText(connectionHandle, SQL_DBMS_NAME);
}

QString driverName(void* connectionHandle) {
    return infoText(connectionHandle, SQL_DRIVER_NAME);
}

} // namespace tovrel::db::odbc
