#pragma once

#include <QLockFile>
#include <QString>

namespace tovrel {

// One running copy of the station per user: a lock file named "keloDONGsys" in a lock
// folder. The lock is held until the object dies; a lock left behind by a copy that
// crashed (its process is gone) does not block the next start.
class SingleInstance {
public:
    enum class Result {
        Acquired,      // this copy holds the lock
        HeldByAnother, // another running copy holds it
        Unavailable,   // the lock folder cannot be used; nothing is known about other copies
    };

    explicit SingleInstance(const QString& lockFolder, const QString& name = QStringLiteral("keloDONGsys"));

    // The per-user runtime folder, or the temporary folder where the system has none.
    static QString defaultLockFolder();

    // Taking the lock again while it is held gives Acquired.
    Result acquire();
    bool held() const { return m_lock.isLocked(); }

private:
    QString m_folder;
    QLockFile m_lock;
};

} // namespace tovrel
