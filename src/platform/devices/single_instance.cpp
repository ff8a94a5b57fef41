#include "platform/devices/single_instance.h"

#include <QDir>
#include <QStandardPaths>

namespace tovrel {

SingleInstance::SingleInstance(const QString& lockFolder, const QString& name)
    : m_folder(lockFolder), m_lock(QDir(lockFolder).filePath(name + QStringLiteral(".lock"))) {
    // The lock is held for the whole run and never touched meanwhile, so its age says
    // nothing: it counts as stale only when the process that wrote it is gone.
    m_lock.setStaleLockTime(0);
}

QString SingleInstance::defaultLockFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

SingleInstance::Result SingleInstance::acquire() {
    if (m_lock.isLocked()) return Result::Acquired;
    if (!QDir().mkpath(m_folder)) return Result::Unavailable;
    // tryLock removes a stale lock itself (guarded against two copies removing it at once).
    if (m_lock.tryLock(0)) return Result::Acquired;
    return m_lock.error() == QLockFile::LockFailedError ? Result::HeldByAnother : Result::Unavailable;
}

} // namespace tovrel
