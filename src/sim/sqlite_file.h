#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace tovrel::sim {

// A SQLite file the simulator writes, through the SQLite library itself: a large plant's
// years of batches are millions of rows. Opened for bulk writing (journal in memory, no
// syncing: a failed run leaves a folder to throw away, not a database to recover). Every
// failure throws std::runtime_error naming the file and the statement.
class SqliteFile {
public:
    explicit SqliteFile(const QString& path);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    void exec(const QString& statement);
    void exec(const QStringList& statements);
    void begin() { exec(QStringLiteral("BEGIN")); }
    void commit() { exec(QStringLiteral("COMMIT")); }

    sqlite3* handle() const { return m_db.get(); }
    [[noreturn]] void fail(const QString& statement) const;

private:
    struct Close {
        void operator()(sqlite3* db) const;
    };
    QString m_path;
    std::unique_ptr<sqlite3, Close> m_db; // also closed when the constructor throws
};

// A prepared statement, run once per row of values (numbers, texts, nulls). A row with more or
// fewer values than the statement has parameters throws std::logic_error.
class Statement {
public:
    Statement(SqliteFile& file, const QString& statement);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void run(const QVariantList& values);

private:
    SqliteFile& m_file;
    QString m_text;
    sqlite3_stmt* m_statement = nullptr;
};

// "INSERT INTO table (columns) VALUES (?, ...)", names quoted.
QString insertInto(const QString& table, const QStringList& columns);

// One row given column by column, for tables of a few rows.
using NamedValues = QList<std::pair<QString, QVariant>>;
void insertRow(SqliteFile& file, const QString& table, const NamedValues& row);

} // namespace tovrel::sim
