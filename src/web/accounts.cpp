/*
 * Hashes and checks passwords with libsodium and carries the accounts between their file and a map
 * in memory. load() builds a fresh object and gives up at the first bad line, so a half-read file
 * never becomes a working set of accounts. set() and remove() change only the map, so save() has
 * to follow for a change to outlast the object. verify() works from the map alone and does not
 * touch the file.
 */
#include "web/accounts.h"

#include <QFile>
#include <QSaveFile>

#include <sodium.h>

namespace tovrel::web {
namespace {

bool sodiumReady() {
    // sodium_init() returns 1 when the library is already set up, so calling this before each use
    // costs little and still counts as ready.
    return sodium_init() >= 0;
}

// The hash of a password nobody has, for an unknown name: the check then takes as long.
const QByteArray& decoyHash() {
    // Built once, at first use, and then shared; it is empty when hashing failed, which verify()
    // turns into a refusal.
    static const QByteArray hash = [] {
        char out[crypto_pwhash_STRBYTES] = {};
        const char decoy[] = "no such account";
        if (!sodiumReady() ||
            crypto_pwhash_str_alg(out, decoy, sizeof decoy - 1, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                  crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
            return QByteArray();
        return QByteArray(out);
    }();
    return hash;
}

} // namespace

bool Accounts::validName(const QString& name) {
    // The characters allowed below leave out ':' and line breaks, so a valid name cannot upset the
    // "name:hash" lines.
    if (name.isEmpty() || name.size() > 32) return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'_' && c != u'-') return false;
    return true;
}

std::optional<Accounts> Accounts::load(const QString& path, QString& error) {
    Accounts accounts;
    QFile file(path);
    if (!file.exists()) return accounts;
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("the accounts file %1 cannot be read: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty()) continue;
        const qsizetype colon = line.indexOf(':');
        // Without a colon the index is -1; the name then becomes empty and validName() refuses the
        // line.
        const QString name = QString::fromUtf8(line.first(std::max<qsizetype>(colon, 0)));
        const QByteArray hash = colon < 0 ? QByteArray() : line.sliced(colon + 1);
        if (!validName(name) || !hash.startsWith("$argon2id$")) {
            error = QStringLiteral("the accounts file %1: line %2 is not an account").arg(path).arg(number);
            return std::nullopt;
        }
        // When a name stands in the file twice, the later line wins.
        accounts.m_hashes[name] = hash;
    }
    return accounts;
}

QStringList Accounts::names() const {
    QStringList names;
    for (const auto& [name, hash] : m_hashes)
        names.append(name);
    return names;
}

bool Accounts::set(const QString& name, const QByteArray& password) {
    if (!sodiumReady()) return false;
    char out[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str_alg(out, password.constData(), static_cast<unsigned long long>(password.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return false;
    // The hash is zero-terminated text inside a larger buffer; this constructor stops at the zero
    // and leaves the padding out.
    m_hashes[name] = QByteArray(out);
    return true;
}

bool Accounts::remove(const QString& name) {
    return m_hashes.erase(name) != 0;
}

bool Accounts::verify(const QString& name, const QByteArray& password) const {
    if (!sodiumReady()) return false;
    const auto found = m_hashes.find(name);
    const QByteArray& hash = found == m_hashes.end() ? decoyHash() : found->second;
    if (hash.isEmpty()) return false;
    const bool matches = crypto_pwhash_str_verify(hash.constData(), password.constData(),
                                                  static_cast<unsigned long long>(password.size())) == 0;
    // The second condition keeps an unknown name out even if someone types the decoy's own
    // password.
    return matches && found != m_hashes.end();
}

QString Accounts::save(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("the accounts file %1 cannot be written: %2").arg(path, file.errorString());
    // Set before the text is written, while the file holds no hashes yet.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray text;
    for (const auto& [name, hash] : m_hashes)
        text += name.toUtf8() + ':' + hash + '\n';
    // A full disk shows in write() or flush(), not in commit().
    if (file.write(text) != text.size() || !file.flush() || file.size() != text.size() || !file.commit())
        return QStringLiteral("the accounts file %1 cannot be written: %2").arg(path, file.errorString());
    return {};
}

} // namespace tovrel::web
