/*
 * Writes rows to a SQLite file through the C library. A SqliteFile owns the connection, a
 * Statement prepared on it binds and runs one row at a time, and insertInto and insertRow build
 * the INSERT text for it. Library errors end in SqliteFile::fail, which throws with the
 * connection's last message.
 */
#include "sim/sqlite_file.h"

#include "platform/db/dialect.h"

#include <sqlite3.h>

#include <stdexcept>

namespace tovrel::sim {

// sqlite3_close refuses to close while prepared statements exist, so every Statement must be
// destroyed before its SqliteFile.
void SqliteFile::Close::operator()(sqlite3* db) const {
    sqlite3_close(db);
}

// One thread writes each file: no locking inside the library.
SqliteFile::SqliteFile(const QString& path) : m_path(path) {
    sqlite3* db = nullptr;
    const int opened =
        sqlite3_open_v2(path.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually hands back a handle even when opening fails. Taking ownership before the
    // check lets fail read the message and still gets the handle closed.
    m_db.reset(db);
    if (opened != SQLITE_OK) fail(QStringLiteral("open"));
    // Neither setting can be changed inside a transaction, so both are made before a caller can
    // reach begin().
    exec(QStringList{QStringLiteral("PRAGMA journal_mode=MEMORY"), QStringLiteral("PRAGMA synchronous=OFF")});
}

SqliteFile::~SqliteFile() = default;

void SqliteFile::exec(const QString& statement) {
    if (sqlite3_exec(m_db.get(), statement.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(statement);
}

void SqliteFile::exec(const QStringList& statements) {
    for (const QString& statement : statements)
        exec(statement);
}

void SqliteFile::fail(const QString& statement) const {
    const QString error =
        m_db ? QString::fromUtf8(sqlite3_errmsg(m_db.get())) : QStringLiteral("out of memory");
    throw std::runtime_error(
        QStringLiteral("cannot write %1 (%2): %3").arg(m_path, statement, error).toStdString());
}

Statement::Statement(SqliteFile& file, const QString& statement) : m_file(file), m_text(statement) {
    if (sqlite3_prepare_v2(file.handle(), statement.toUtf8().constData(), -1, &m_statement, nullptr) !=
        SQLITE_OK)
        file.fail(statement);
}

Statement::~Statement() {
    sqlite3_finalize(m_statement);
}

void Statement::run(const QVariantList& values) {
    // A value missing or left over would shift every value after it into the next column (or
    // keep the previous row's binding), so a row of the wrong length is refused.
    if (values.size() != sqlite3_bind_parameter_count(m_statement))
        throw std::logic_error(
            QStringLiteral("%1 values for %2").arg(values.size()).arg(m_text).toStdString());
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& value = values[i];
        const int position = i + 1;
        int result = SQLITE_OK;
        // Null is tested first: a null double would otherwise be bound as 0.
        if (value.isNull()) {
            result = sqlite3_bind_null(m_statement, position);
        } else if (value.typeId() == QMetaType::Double) {
            result = sqlite3_bind_double(m_statement, position, value.toDouble());
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
            result = sqlite3_bind_int64(m_statement, position, value.toLongLong());
        } else {
            // All other types, booleans included, are bound as text. The length is in bytes, two
            // per UTF-16 unit, and SQLITE_TRANSIENT makes SQLite copy the text, which is gone
            // before the step.
            const QString text = value.toString();
            result = sqlite3_bind_text16(m_statement, position, text.utf16(),
                                         static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
        }
        if (result != SQLITE_OK) m_file.fail(m_text);
    }
    // A statement that returns a row counts as failed. The reset comes before the throw so that
    // the statement can be run again.
    const bool done = sqlite3_step(m_statement) == SQLITE_DONE;
    sqlite3_reset(m_statement);
    if (!done) m_file.fail(m_text);
}

QString insertInto(const QString& table, const QStringList& columns) {
    QStringList quoted;
    for (const QString& column : columns)
        quoted << db::quoteIdentifier(db::Dialect::Sqlite, column);
    const QStringList marks(columns.size(), QStringLiteral("?"));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(db::quoteIdentifier(db::Dialect::Sqlite, table), quoted.join(QStringLiteral(", ")),
             marks.join(QStringLiteral(", ")));
}

// Prepares a new statement on every call; for many rows, keep one Statement and call run
// repeatedly.
void insertRow(SqliteFile& file, const QString& table, const NamedValues& row) {
    QStringList columns;
    QVariantList values;
    for (const auto& [column, value] : row) {
        columns << column;
        values << value;
    }
    Statement(file, insertInto(table, columns)).run(values);
}

} // namespace tovrel::sim
