#pragma once

#include <QString>

namespace tovrel {

// One running copy of the station per user: a lock file named "keloDONGsys" in a lock
// folder, locked with the system's advisory file lock while the object lives. The system
// drops that lock with the process whichever way it ends, so a file left behind by a copy
// that crashed (or by a machine that lost power) does not block the next start; nothing
// written into the file counts, and nothing needs to reach the disk before the run goes on.
class SingleInstance {
public:
    enum class Result {
        Acquired,      // this copy holds the lock
        HeldByAnother, // another running copy holds it
        Unavailable,   // the lock folder cannot be used; nothing is known about other copies
    };

    explicit SingleInstance(const QString& lockFolder, const QString& name = QStringLiteral("keloDONGsys"));
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // The per-user runtime folder, or the temporary folder where the system has none.
    static QString defaultLockFolder();

    // Taking the lock again while it is held gives Acquired.
    Result acquire();
    bool held() const { return m_fd >= 0; }

private:
    QString m_folder;
    QString m_path;
    int m_fd = -1;
};

} // namespace tovrel
