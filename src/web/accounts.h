#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace tovrel::web {

// The accounts of the web view: one "name:hash" line each in an owner-only file, the hash
// libsodium's Argon2id string (salt and cost inside it). A password is never kept.
class Accounts {
public:
    // The accounts of the file; a missing file holds none. Nullopt with `error` set when the
    // file cannot be read or holds a line that is not an account.
    static std::optional<Accounts> load(const QString& path, QString& error);

    // A name of 1-32 letters, digits, '.', '_' or '-'.
    static bool validName(const QString& name);

    QStringList names() const;
    bool empty() const { return m_hashes.empty(); }
    bool contains(const QString& name) const { return m_hashes.count(name) != 0; }

    // Sets the account's password (a new account or a new password); false when libsodium
    // could not hash it (out of memory).
    bool set(const QString& name, const QByteArray& password);
    bool remove(const QString& name);
    // Whether the password is the account's. An unknown name costs as long as a known one.
    bool verify(const QString& name, const QByteArray& password) const;

    // Writes the file owner-only, whole or not at all; the reason when it failed, else empty.
    QString save(const QString& path) const;

private:
    std::map<QString, QByteArray> m_hashes;
};

// The smallest password taken.
inline constexpr qsizetype kMinPasswordLength = 10;

} // namespace tovrel::web
